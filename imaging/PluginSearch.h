#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the plug-in host looks for plug-ins, and the wildcard search over that folder.

// The folder Susie records for its plug-ins: on Windows the text value "Path" under
// HKEY_CURRENT_USER\Software\Takechin\Susie\Plug-in; on POSIX the key Path in section
// [Plug-in] of $XDG_CONFIG_HOME/Takechin/Susie.conf (~/.config when XDG_CONFIG_HOME is unset
// or not absolute). Where that gives no text, programFolder (which ends with a separator)
// followed by "plugins".
std::string SusiePluginFolder(std::string_view programFolder);

// The pattern of every plug-in library in a folder: folder, separator, "*.SPI".
std::string PluginPattern(std::string_view folder);

// The files that match a wildcard pattern ("*" any run of characters, "?" one character,
// letter case ignored), as the folder part of the pattern followed by each name. Hidden files
// and folders are skipped. Windows gives them in the order the file system lists them; on
// POSIX, where directory order is arbitrary, they are sorted by name ignoring ASCII case (the
// order NTFS lists them in). A missing folder gives none.
std::vector<std::string> FindFiles(std::string_view pattern);

// The part of a path up to and including its last separator (and on Windows a drive colon).
std::string_view FolderPart(std::string_view path);
