#include "engine/AppMain.h"

#include "engine/Fs.h"

std::string ExecutableFolder() {
  return Fs::ExeFolder();
}
