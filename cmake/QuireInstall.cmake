# What `make install` puts under the prefix: the two programs, the viewer that books are attached
# to, the help file and the manual's source, the man pages, and the documents.
install(TARGETS quire quire-book RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quire-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quire)
install(FILES ${PROJECT_SOURCE_DIR}/books/HELP.DOC ${PROJECT_SOURCE_DIR}/books/manual.qb
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quire)
install(FILES ${PROJECT_SOURCE_DIR}/man/quire.1 ${PROJECT_SOURCE_DIR}/man/quire-book.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/quire-book.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
file(GLOB quire_documents ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${quire_documents}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
