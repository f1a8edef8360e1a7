// The file watch on Windows: ReadDirectoryChangesW on the files' folders, and an event that
// wakes the wait.

#include <windows.h>

#include <atomic>
#include <cstring>
#include <cwchar>

#include "engine/fs/Fs.h"
#include "engine/text/WideTextWin32.h"
#include "engine/watch/FileWatch.h"
#include "engine/watch/FileWatchPlatform.h"

namespace {

// A folder being watched: its handle and one read of its changes always pending.
struct WatchedFolder {
  std::string path;
  HANDLE handle = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped{};
  alignas(DWORD) char buffer[16 * 1024];

  WatchedFolder() = default;
  WatchedFolder(const WatchedFolder&) = delete;
  WatchedFolder& operator=(const WatchedFolder&) = delete;
  ~WatchedFolder() {
    if (handle != INVALID_HANDLE_VALUE) {
      ::CancelIo(handle);
      DWORD ignored = 0;
      ::GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
      ::CloseHandle(handle);
    }
    if (overlapped.hEvent)
      ::CloseHandle(overlapped.hEvent);
  }

  // Opens the folder and asks for its first changes; false when it cannot be watched.
  bool Open() {
    overlapped.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    handle = ::CreateFileA(
        path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    return overlapped.hEvent && handle != INVALID_HANDLE_VALUE && Read();
  }

  // Asks for the next changes; false when the folder cannot be watched.
  bool Read() {
    ::ResetEvent(overlapped.hEvent);
    return ::ReadDirectoryChangesW(handle, buffer, sizeof buffer, FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                       FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                                       FILE_NOTIFY_CHANGE_CREATION,
                                   nullptr, &overlapped, nullptr) != 0;
  }
};

bool NameComesOrGoes(DWORD action) {
  return action == FILE_ACTION_ADDED || action == FILE_ACTION_REMOVED ||
         action == FILE_ACTION_RENAMED_OLD_NAME || action == FILE_ACTION_RENAMED_NEW_NAME;
}

}  // namespace

struct FolderWatch::Handles {
  std::vector<std::wstring> wideNames;
  std::vector<bool> guards;
  std::vector<size_t> folderOf;  // per name, its folder's index
  std::vector<std::unique_ptr<WatchedFolder> > folders;
  HANDLE stopEvent = nullptr;
  std::vector<HANDLE> events;  // what a wait waits for: stopEvent, then each folder's

  ~Handles() {
    folders.clear();
    if (stopEvent)
      ::CloseHandle(stopEvent);
  }

  // Marks every name in folder k.
  void MarkFolder(size_t k, std::vector<bool>& changed) const {
    for (size_t i = 0; i < folderOf.size(); ++i)
      changed[i] = changed[i] || folderOf[i] == k;
  }

  // Takes the changes of folder k that have come; marks the names they name and reads on. A
  // folder removed ends its read with an error, or cannot be read again: it is lost.
  void TakeEvents(size_t k, std::vector<bool>& changed, bool& lost) {
    WatchedFolder& folder = *folders[k];
    DWORD size = 0;
    if (!::GetOverlappedResult(folder.handle, &folder.overlapped, &size, FALSE)) {
      MarkFolder(k, changed);
      lost = true;
      return;
    }
    if (size == 0) {
      // The changes did not fit the buffer: any name may have changed.
      MarkFolder(k, changed);
    }
    for (DWORD at = 0; size != 0;) {
      const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder.buffer + at);
      const std::wstring name(info->FileName, info->FileNameLength / sizeof(WCHAR));
      for (size_t i = 0; i < folderOf.size(); ++i) {
        if (folderOf[i] == k && ::_wcsicmp(name.c_str(), wideNames[i].c_str()) == 0 &&
            (!guards[i] || NameComesOrGoes(info->Action)))
          changed[i] = true;
      }
      if (info->NextEntryOffset == 0)
        break;
      at += info->NextEntryOffset;
    }
    if (!folder.Read()) {
      MarkFolder(k, changed);
      lost = true;
    }
  }
};

FolderWatch::FolderWatch() : handles_(std::make_unique<Handles>()) {
  handles_->stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!handles_->stopEvent)
    throw Fs::FolderError("Cannot watch files.");
  handles_->events.push_back(handles_->stopEvent);
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::Rearm(const std::vector<WatchedFile>& names) {
  Handles& handles = *handles_;
  // The folders before are closed first: a removed folder's name is free again only once no
  // handle holds it.
  handles.folders.clear();
  handles.wideNames.clear();
  handles.guards.clear();
  handles.folderOf.clear();
  handles.events.resize(1);
  for (const WatchedFile& watched : names) {
    size_t k = 0;
    while (k < handles.folders.size() &&
           ::_stricmp(handles.folders[k]->path.c_str(), watched.folder.c_str()) != 0)
      ++k;
    if (k == handles.folders.size()) {
      auto folder = std::make_unique<WatchedFolder>();
      folder->path = watched.folder;
      const bool opened = folder->Open();
      handles.folders.push_back(std::move(folder));
      if (!opened)
        throw Fs::FolderError("Cannot watch the folder \"" + watched.folder + "\".");
      handles.events.push_back(handles.folders.back()->overlapped.hEvent);
    }
    handles.wideNames.push_back(WideText::Lenient(CP_ACP, watched.name));
    handles.guards.push_back(watched.guard);
    handles.folderOf.push_back(k);
  }
}

bool FolderWatch::Wait(long long milliseconds, std::vector<bool>& changed, bool& lost) {
  Handles& handles = *handles_;
  const DWORD ready = ::WaitForMultipleObjects(
      static_cast<DWORD>(handles.events.size()), handles.events.data(), FALSE,
      milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
  if (ready == WAIT_TIMEOUT)
    return false;
  if (ready == WAIT_FAILED)
    throw Fs::FolderError("Cannot watch files.");
  if (ready > WAIT_OBJECT_0 && ready < WAIT_OBJECT_0 + handles.events.size()) {
    // Every folder with changes, not only the first one signalled.
    for (size_t k = 0; k < handles.folders.size(); ++k) {
      if (::WaitForSingleObject(handles.folders[k]->overlapped.hEvent, 0) == WAIT_OBJECT_0)
        handles.TakeEvents(k, changed, lost);
    }
  }
  return true;
}

void FolderWatch::Wake() noexcept {
  ::SetEvent(handles_->stopEvent);
}

// Links are not followed on Windows: a link's own name is watched.
std::optional<std::string> LinkTarget(const std::string&) {
  return std::nullopt;
}

namespace {

// The watch an interrupt stops. A console handler can reach nothing else.
std::atomic<FileWatch*> interruptedWatch{nullptr};

// Set once the watch has ended, so that closing the console waits for the files begun. Made
// once and kept: the handler may still wait on it when the watch ends.
HANDLE watchEnded = nullptr;

BOOL WINAPI StopOnConsoleEvent(DWORD event) {
  FileWatch* watch = interruptedWatch.load();
  if (!watch)
    return FALSE;
  watch->RequestStop();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The process ends when this returns; the system allows a few seconds.
    ::WaitForSingleObject(watchEnded, 4000);
  }
  return TRUE;
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(FileWatch& watch) {
  if (!watchEnded)
    watchEnded = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ::ResetEvent(watchEnded);
  interruptedWatch.store(&watch);
  ::SetConsoleCtrlHandler(StopOnConsoleEvent, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() {
  interruptedWatch.store(nullptr);
  ::SetEvent(watchEnded);
  ::SetConsoleCtrlHandler(StopOnConsoleEvent, FALSE);
}
