# Copies each compiled unit to DEST/<Unit>.o (the build names them <Unit>.cpp.o);
# OBJECTS is the list of object files joined with '|'.
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
foreach(obj ${OBJECTS})
  get_filename_component(name ${obj} NAME)
  string(REGEX REPLACE "\\.cpp\\.o$" ".o" name ${name})
  file(COPY_FILE ${obj} ${DEST}/${name} ONLY_IF_DIFFERENT)
endforeach()
