#include "window/WindowFiles.h"

std::string WindowFiles::SettingsToRead() const {
  return folders_.ReadPath(kSettingsFileName);
}

std::string WindowFiles::SettingsToWrite() const {
  // Once the user's file exists it is the one read, so it is the one written too, even where
  // the program folder has become writable since.
  std::string readFile = SettingsToRead();
  if (readFile != folders_.ProgramFolder() + std::string(kSettingsFileName))
    return readFile;
  return folders_.WriteFolder() + std::string(kSettingsFileName);
}
