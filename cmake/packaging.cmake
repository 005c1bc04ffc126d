# The program as a Debian package (cpack -G DEB, or scripts/package).
#
# The package installs under /usr: the programs in /usr/bin, the project's
# own libraries in /usr/lib/tirva (private: their names are not the system's
# to own), the shipped files in /usr/share/tirva, the desktop entry, the icon
# and the manual page tirva(1). Run-time dependencies are the shared
# libraries the programs link (found by dpkg-shlibdeps) plus what is loaded
# or started at run time.

# The manual page, compressed as Debian installs manual pages.
set(TIRVA_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/tirva.1.gz)
add_custom_command(
  OUTPUT ${TIRVA_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/tirva.1 > ${TIRVA_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/tirva.1
  COMMENT "Compressing the manual page")
add_custom_target(tirva_man ALL DEPENDS ${TIRVA_MAN_PAGE})
install(FILES ${TIRVA_MAN_PAGE} DESTINATION share/man/man1)

# Everything the program needs and nothing else: `cmake --build build
# --target tirva_program` builds the programs, their libraries and the
# shipped files, without the tests and benchmarks.
add_custom_target(tirva_program)
foreach(target ${TIRVA_INSTALLED_TARGETS} tirva_assets tirva_man)
  if(TARGET ${target})
    add_dependencies(tirva_program ${target})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tirva <tirva@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SMS manager for GSM phones and USB GSM modems")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tirva sends, receives and keeps SMS through a GSM phone or USB GSM modem on a serial port: "
       "an address book with groups, the folders Inbox, Sent Item, Draft, Outbox and Trash, search, "
       "export, a raw AT terminal and sending from the command line. The user interface is Indonesian. "
       "The package includes tirva-phonesim, a virtual phone for trying the program without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# Not linked, but needed: the fonts behind "Courier New", the opener of the
# log and help pages, and the screen-saver library the idle time loads. (Qt's
# window and sound plug-ins come with libqt6gui6 and libqt6multimedia6, which
# the linked libraries already bring.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, xdg-utils, libxss1")
set(CPACK_STRIP_FILES ON)
include(CPack)
