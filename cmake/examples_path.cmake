# Installs a text file that names the example settings files by their Debian path,
# /usr/share/velmora/examples, with the path where this installation puts them written in instead
# (the prefix that `cmake --install --prefix` gives too), so that what it names is there.
#
#   velmora_install_naming_examples(FILE DESTINATION)
function(velmora_install_naming_examples file destination)
  get_filename_component(name ${file} NAME)
  set(installed ${CMAKE_CURRENT_BINARY_DIR}/installed/${name})
  install(CODE "
    file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/${file}\" text)
    string(REPLACE \"/usr/share/velmora/examples\"
      \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/velmora/examples\" text \"\${text}\")
    file(WRITE \"${installed}\" \"\${text}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\" TYPE FILE
      FILES \"${installed}\")")
endfunction()
