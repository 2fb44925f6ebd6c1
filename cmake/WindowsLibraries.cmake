# With MSVC the libraries come from vcpkg (vcpkg.json, the windows-msvc preset) as CMake
# packages. On Debian they come from pkg-config and cmake/MuPDF.cmake; this file gives vcpkg's
# targets those same names, so that the rest of the build links them alike. (A mingw-w64 build
# is not MSVC and keeps the Debian branch.)
# GTest, JPEG, nlohmann_json, CLI11 and Qt are found where they are used, as on Debian.

# The benchmarks measure through POSIX calls (getrusage, fork, uname).
if(INKVEIL_BENCH)
  message(WARNING "The benchmarks build on Linux only: INKVEIL_BENCH is turned off")
  set(INKVEIL_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
  set(INKVEIL_BENCH OFF)
endif()

# MuPDF. vcpkg's port builds it static (as Debian ships it) and names its dependencies in its
# package; if the port's usage text names another package or target, change these two.
set(INKVEIL_MUPDF_PACKAGE unofficial-mupdf)
set(INKVEIL_MUPDF_TARGET unofficial::mupdf::mupdf)
find_package(${INKVEIL_MUPDF_PACKAGE} CONFIG REQUIRED)
add_library(mupdf::mupdf INTERFACE IMPORTED)
target_link_libraries(mupdf::mupdf INTERFACE ${INKVEIL_MUPDF_TARGET})

# The engine is written against MuPDF 1.21's interface (its filter processor above all); a
# newer MuPDF fails to compile in hundreds of places, so say which version came instead.
find_file(INKVEIL_MUPDF_VERSION_H mupdf/fitz/version.h REQUIRED)
file(STRINGS "${INKVEIL_MUPDF_VERSION_H}" mupdf_version_line REGEX "^#define FZ_VERSION \"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" mupdf_version "${mupdf_version_line}")
if(NOT mupdf_version MATCHES "^1\\.21\\.")
  message(FATAL_ERROR "MuPDF ${mupdf_version} found (${INKVEIL_MUPDF_VERSION_H}); the engine "
                      "needs 1.21: pin the mupdf port's version (docs/windows.md)")
endif()

# ICU: uc and i18n (pattern terms); data where it is a library of its own.
find_package(ICU REQUIRED COMPONENTS uc i18n OPTIONAL_COMPONENTS data)
add_library(PkgConfig::ICU INTERFACE IMPORTED)
target_link_libraries(PkgConfig::ICU INTERFACE ICU::i18n ICU::uc $<TARGET_NAME_IF_EXISTS:ICU::data>)

# libdeflate exports a shared or a static target, by the triplet's linkage.
find_package(libdeflate CONFIG REQUIRED)
add_library(PkgConfig::LIBDEFLATE INTERFACE IMPORTED)
if(TARGET libdeflate::libdeflate_shared)
  target_link_libraries(PkgConfig::LIBDEFLATE INTERFACE libdeflate::libdeflate_shared)
else()
  target_link_libraries(PkgConfig::LIBDEFLATE INTERFACE libdeflate::libdeflate_static)
endif()

# Tesseract brings Leptonica with it.
find_package(Tesseract CONFIG REQUIRED)
add_library(PkgConfig::TESSERACT INTERFACE IMPORTED)
target_link_libraries(PkgConfig::TESSERACT INTERFACE Tesseract::libtesseract)
