// The IDE host's model (host/ide), compiled into the program here while the
// build gathers only host/*.cpp; expert/Expert.cmake adds the folder to the
// program itself and switches this file off.
#ifndef LEXMEND_HOST_IDE_SOURCES
#include "host/ide/Designer.cpp"
#include "host/ide/EditBuffer.cpp"
#include "host/ide/ExpertLoader.cpp"
#include "host/ide/FormFile.cpp"
#include "host/ide/Ide.cpp"
#include "host/ide/Module.cpp"
#include "host/ide/ObjectInspector.cpp"
#endif
