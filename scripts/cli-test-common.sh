# Sourced by the scripts that drive rasterbok-cli against the file layer (kills during saves,
# saves and answers at once): the build's tool and word list, and a scratch folder that becomes
# the working folder and is removed at exit.
#
#   source "$(dirname "$0")/cli-test-common.sh" BUILD_FOLDER
# sets build, cli, trie and work.
build=$(cd "$1" && pwd)
cli="$build/tools/cli/rasterbok-cli"
trie="$build/home/comp.trie"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
