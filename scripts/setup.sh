# Shared set-up of scripts/run and scripts/test: installs what a fresh Debian 12 machine lacks.
# Sourced, not run.

# Every package the build, the tests and the program need. Add new dependencies here only.
TRIVARO_PACKAGES=(
    cmake g++ ninja-build pkg-config git ca-certificates
    qtbase5-dev qtdeclarative5-dev
    libpoppler-private-dev libxml2-dev zlib1g-dev libssl-dev libzxing-dev
    libgmime-3.0-dev libical-dev libzip-dev libbenchmark-dev
    shared-mime-info tzdata iso-codes
    python3
)

trivaro_install_packages() {
    local missing=()
    local package
    for package in "${TRIVARO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Parallel jobs for building and testing; TRIVARO_JOBS overrides the number of processors.
trivaro_jobs() {
    echo "${TRIVARO_JOBS:-$(nproc 2>/dev/null || echo 4)}"
}

# The plain build of scripts/run, in ROOT/build/release: no tests and no benchmarks, so that the
# library exports its public interface only; scripts/test checks that it does.
trivaro_build_release() {
    local root=$1
    cmake -S "$root" -B "$root/build/release" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTRIVARO_BUILD_TESTS=OFF \
        -DTRIVARO_BUILD_BENCHMARKS=OFF
    cmake --build "$root/build/release" --parallel "$(trivaro_jobs)"
}
