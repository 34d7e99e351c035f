# Sourced by the scripts that configure a build: when ccache is there, every compile goes through
# it, so a build of the same sources with the same compiler and options (CI's runs on one machine,
# a clone in another folder, a rebuild after switching branches) takes its objects from the cache.
# Paths under the clone are hashed relative to it, so clones in other folders share the objects.
# compile_cache_options holds the cmake options; the cache's place and size stay the user's own
# settings (CCACHE_DIR, CCACHE_MAXSIZE), with a size that holds every build CI makes.
compile_cache_options=()
if command -v ccache >/dev/null 2>&1; then
  compile_cache_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
fi
