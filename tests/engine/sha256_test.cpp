// SHA-256 against the published test vectors and against the system's sha256sum at every
// length around the padding boundaries.
#include "engine/sha256.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

// The span borrows the string's bytes without copying them, so the string has to outlive it. A
// temporary is good enough within a single call, since it lives until the full expression ends.
// Zero bytes count too, as the length comes from size().
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, PublishedVectors) {
  // The 56-byte text is the shortest length whose padding no longer fits in its own block: the
  // marker byte and the eight length bytes need 65 bytes together.
  const std::pair<std::string, const char*> vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(Sha256Hex(Bytes(text)), digest) << text.size();
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7);
  Sha256 hash;
  // Offset and step grow together: pieces of 1, 3, 7, 15, 31, 63 and 127 bytes start at 0, 1, 4,
  // 11, 26, 57 and 120. The last starts at 247, where substr cuts it to the 53 bytes left.
  for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1) {
    hash.Update(Bytes(text.substr(at, step)));
  }
  const Sha256Digest digest = hash.Finish();
  std::string hex;
  for (std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  EXPECT_EQ(hex, Sha256Hex(Bytes(text)));
}

TEST(Sha256, AgreesWithSha256sumAroundEveryBlockBoundary) {
  TempFolder folder;
  // A block of 64 holds at most 55 bytes of data beside the padding, and two blocks hold 119, so
  // 56 and 120 each force one more block.
  for (const std::size_t length : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xFF);
    const std::filesystem::path file = folder.Write("data", bytes);
    std::FILE* tool = popen(("sha256sum " + file.string()).c_str(), "r");
    ASSERT_NE(tool, nullptr);
    char line[256] = {};
    // fgets keeps the newline, so the comparison below also requires Sha256SumLine to end its line
    // with one.
    ASSERT_NE(std::fgets(line, sizeof line, tool), nullptr);
    pclose(tool);
    EXPECT_EQ(Sha256SumLine(Bytes(bytes), file.string()), line) << length;
    EXPECT_TRUE(Sha256SumLineMatches(line, Bytes(bytes)));
  }
}

TEST(Sha256, ALineMatchesOnlyTheBytesItNames) {
  const std::string bytes = "comp";
  const std::string line = Sha256SumLine(Bytes(bytes), "comp.trie");
  EXPECT_TRUE(Sha256SumLineMatches(line, Bytes(bytes)));
  std::string upper = line;
  // The file name is capitalised along with the digest, so this match also depends on the name not
  // being compared.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(Sha256SumLineMatches(upper, Bytes(bytes)));                     // hex in capitals
  EXPECT_TRUE(Sha256SumLineMatches(line.substr(0, 65) + "*comp.trie", Bytes(bytes)));  // binary mode
  EXPECT_FALSE(Sha256SumLineMatches(line, Bytes(std::string("comP"))));
  EXPECT_FALSE(Sha256SumLineMatches(line.substr(0, 64), Bytes(bytes)));
  EXPECT_FALSE(Sha256SumLineMatches("", Bytes(bytes)));
  EXPECT_FALSE(Sha256SumLineMatches(line.substr(0, 64) + "xx", Bytes(bytes)));
}

}  // namespace
}  // namespace rasterbok
