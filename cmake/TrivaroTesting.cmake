# Every test sees the same fixed environment, so no setting of the host leaks into results.
set(TRIVARO_TEST_XDG "${PROJECT_BINARY_DIR}/autotests/xdg")
foreach(dir data-home data-dirs config-home cache-home runtime)
    file(MAKE_DIRECTORY "${TRIVARO_TEST_XDG}/${dir}")
endforeach()
file(CHMOD "${TRIVARO_TEST_XDG}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(TRIVARO_TEST_ENVIRONMENT
    "TZ=Europe/Berlin"
    "LC_ALL=C.UTF-8"
    "QT_QPA_PLATFORM=offscreen"
    "XDG_DATA_HOME=${TRIVARO_TEST_XDG}/data-home"
    "XDG_DATA_DIRS=${TRIVARO_TEST_XDG}/data-dirs"
    "XDG_CONFIG_HOME=${TRIVARO_TEST_XDG}/config-home"
    "XDG_CACHE_HOME=${TRIVARO_TEST_XDG}/cache-home"
    "XDG_RUNTIME_DIR=${TRIVARO_TEST_XDG}/runtime"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/autotests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

