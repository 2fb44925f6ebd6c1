# What `cmake --install` puts into the Windows package (packaging/windows/package.ps1): the
# window, the command line and the worker in one folder, since a program that runs a batch
# starts the worker it finds beside itself, with the DLLs they load from vcpkg and the C++
# runtime. Qt's plugins are added by windeployqt, the language data by the script.
set(inkveil_programs inkveil_gui redact_pdf redact_pdf_worker)
install(TARGETS ${inkveil_programs} RUNTIME_DEPENDENCY_SET inkveil_dlls RUNTIME DESTINATION .)
install(RUNTIME_DEPENDENCY_SET inkveil_dlls
  DESTINATION .
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES ".*[/\\\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\\\].*"
  DIRECTORIES "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin")

# msvcp140.dll and the rest beside the programs: the portable folder runs on a machine without
# the Visual C++ redistributable.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)
