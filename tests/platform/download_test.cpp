/*
 * Downloads over http, https and file addresses into a temporary folder, and checks both the
 * reported result and what is on disk afterwards. The web addresses point to a server on this
 * machine that each test starts for itself. Failures are checked for what they leave behind: an
 * earlier file unchanged, or no file. The https test changes Qt's default TLS configuration, which
 * the whole process shares, and puts it back.
 */
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/qt_platform.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

// The macro must be a string literal, as it is joined to "/tls/" by the compiler. A file that
// cannot be opened gives empty bytes.
QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(RASTERBOK_TEST_FIXTURES "/tls/") + QLatin1String(name));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

TEST(Download, HttpFromTheLoopbackServer) {
  LoopbackHttpServer server;
  QByteArray body(300000, '\0');
  // The low byte of i * 7 runs through all 256 values before it repeats (i = 37 gives 259, so 3),
  // so zeros and line ends are among them.
  for (int i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.Serve("/s/KVL/comp.trie", body);
  TempFolder folder;
  const DownloadResult result =
      DownloadToFile(server.Address("http", "/s/KVL/comp.trie").toStdString(), folder / "comp.trie");
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(TempFolder::Read(folder / "comp.trie"), body.toStdString());
}

TEST(Download, FailuresLeaveTheEarlierFileAlone) {
  LoopbackHttpServer server;
  TempFolder folder;
  const auto target = folder.Write("comp.trie", "earlier list");
  // Nothing is served at this address, so the server itself is reached but has no such file.
  const std::string missing = server.Address("http", "/s/KVL/comp.trie").toStdString();
  const DownloadResult notFound = DownloadToFile(missing, target);
  EXPECT_FALSE(notFound.ok);
  EXPECT_EQ(TempFolder::Read(target), "earlier list");

  EXPECT_FALSE(DownloadToFile("ftp://127.0.0.1/comp.trie", target).ok);
  EXPECT_FALSE(DownloadToFile("not an address", target).ok);
  EXPECT_FALSE(DownloadToFile("http://127.0.0.1:1/comp.trie", target).ok);  // nobody listens
  EXPECT_EQ(TempFolder::Read(target), "earlier list");
  EXPECT_FALSE(DownloadToFile(missing, folder / "no" / "folder" / "comp.trie").ok);
}

TEST(Download, HttpsRefusesACertificateNobodyTrusts) {
  LoopbackHttpServer server(Fixture("loopback-cert.pem"), Fixture("loopback-key.pem"));
  server.Serve("/s/KVL/comp.trie", "list");
  TempFolder folder;
  const DownloadResult result =
      DownloadToFile(server.Address("https", "/s/KVL/comp.trie").toStdString(), folder / "comp.trie");
  // Without TLS support the download would fail as well, but not because of the certificate.
  ASSERT_TRUE(QSslSocket::supportsSsl());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(std::filesystem::exists(folder / "comp.trie"));

#ifdef _WIN32
  GTEST_SKIP() << "Windows' schannel, which Qt's TLS uses there, takes no certificate authority from the program";
#endif
  // Once the system trusts the certificate, the same download goes through.
  const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = original;
  trusting.addCaCertificate(QSslCertificate(Fixture("loopback-cert.pem")));
  QSslConfiguration::setDefaultConfiguration(trusting);
  const DownloadResult trusted =
      DownloadToFile(server.Address("https", "/s/KVL/comp.trie").toStdString(), folder / "comp.trie");
  // Put back before the checks, so later tests trust no more than before.
  QSslConfiguration::setDefaultConfiguration(original);
  EXPECT_TRUE(trusted.ok) << trusted.error;
  EXPECT_EQ(TempFolder::Read(folder / "comp.trie"), "list");
}

TEST(Download, FileAddresses) {
  TempFolder folder;
  const auto source = folder.Write("source.trie", "local list");
  const std::string address = QUrl::fromLocalFile(QString::fromStdString(source.string())).toString().toStdString();
  EXPECT_TRUE(DownloadToFile(address, folder / "comp.trie").ok);
  EXPECT_EQ(TempFolder::Read(folder / "comp.trie"), "local list");
  EXPECT_FALSE(DownloadToFile(address + ".absent", folder / "other.trie").ok);
  EXPECT_FALSE(std::filesystem::exists(folder / "other.trie"));
}

}  // namespace
}  // namespace rasterbok
