# Install rules and packages: a Debian package on Linux (cpack -G DEB), a ZIP
# on Windows (cpack -G ZIP). Included from the top-level CMakeLists.txt.

set(RXNFORM_CONTACT "rxnform developers <rxnform@example.org>")

if(WIN32)
  # The ZIP for Windows: the program, the README, the license and the
  # examples side by side, and the manual page as plain text, which needs
  # groff to be made.
  install(TARGETS rxnform RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  install(DIRECTORY examples/ DESTINATION examples)
  find_program(RXNFORM_GROFF groff)
  if(NOT RXNFORM_GROFF)
    message(FATAL_ERROR "groff is needed for the manual in the Windows ZIP: apt-get install groff-base")
  endif()
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/rxnform.txt
    COMMAND ${RXNFORM_GROFF} -man -Tascii -P-cbou ${PROJECT_BINARY_DIR}/rxnform.1
            > ${PROJECT_BINARY_DIR}/rxnform.txt
    DEPENDS ${PROJECT_BINARY_DIR}/rxnform.1
    COMMENT "Manual page as plain text")
  add_custom_target(manual_text ALL DEPENDS ${PROJECT_BINARY_DIR}/rxnform.txt)
  install(FILES ${PROJECT_BINARY_DIR}/rxnform.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Debian wants the manual page and the changelog compressed, and the
  # license in its own format as "copyright".
  configure_file(doc/debian/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
  configure_file(doc/debian/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
  find_program(RXNFORM_GZIP gzip REQUIRED)
  foreach(file rxnform.1 changelog)
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
      COMMAND ${RXNFORM_GZIP} -9nc ${PROJECT_BINARY_DIR}/${file} > ${PROJECT_BINARY_DIR}/${file}.gz
      DEPENDS ${PROJECT_BINARY_DIR}/${file})
  endforeach()
  add_custom_target(compressed_docs ALL
                    DEPENDS ${PROJECT_BINARY_DIR}/rxnform.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
  install(TARGETS rxnform RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/rxnform.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES README.md ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES doc/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME rxnform)
endif()

set(CPACK_PACKAGE_NAME rxnform)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converts a metabolic network in three text tables into an LP model in MPS format")
set(CPACK_PACKAGE_CONTACT "${RXNFORM_CONTACT}")
set(CPACK_STRIP_FILES ON)
if(NOT WIN32)
  # CPack puts the summary first and indents these lines itself.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "rxnform reads a metabolic network kept in a spreadsheet and exported as
three plain-text tables (metabolites with chemical formulas, reactions as
equations, exchange reactions with flux bounds) and writes the
stoichiometric model for flux-balance analysis in fixed-column MPS, which
LP solvers such as lp_solve, clp and glpsol read. It checks that every
reaction is balanced in thirteen elements and reports each one that is not.")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
