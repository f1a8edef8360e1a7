#include "engine/image/SaveQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "engine/fs/Fs.h"
#include "tests/support/TempDir.h"

namespace {

// Starts threads as the system does until start number failAt, which fails with error.
template <typename Error>
SaveQueue::ThreadStarter FailingAt(size_t failAt, Error error, size_t& started) {
  return [failAt, error, &started](std::function<void()> work) {
    if (started == failAt)
      throw error;
    ++started;
    return SaveQueue::StartThread(std::move(work));
  };
}

TEST(SaveQueue, SavesWithTheWorkersItCouldStart) {
  for (const size_t failAt : {1, 2, 3}) {
    SCOPED_TRACE("the thread start " + std::to_string(failAt) + " fails");
    const TempDir dir;
    size_t started = 0;
    size_t handedOn = 0;
    {
      SaveQueue saves(
          4, false,
          FailingAt(
              failAt,
              std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)),
              started));
      EXPECT_EQ(started, failAt);
      for (int i = 0; i < 12; ++i) {
        const std::string path = dir / ("f" + std::to_string(i) + ".bmp");
        saves.Save(path, path, {std::make_shared<const TABitmap>(3, 2)}, PixelFormat{6}, {},
                   [&](const SaveQueue::Result& result) {
                     EXPECT_EQ(result.Written, 1u);
                     ++handedOn;
                   });
      }
      saves.Finish();
    }
    EXPECT_EQ(handedOn, 12u);
    EXPECT_TRUE(Fs::FileExists(dir / "f11.bmp"));
  }
}

// Whatever fails while the workers start, the constructor returns (with its error) instead of
// waiting for the workers it did start.
TEST(SaveQueue, AStartThatFailsEndsWithAnErrorNotAWait) {
  size_t started = 0;
  EXPECT_THROW(
      SaveQueue(
          4, false,
          FailingAt(
              0, std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)),
              started)),
      ThreadStartError);
  started = 0;
  EXPECT_THROW(SaveQueue(4, false, FailingAt(2, std::bad_alloc(), started)), std::bad_alloc);
  EXPECT_EQ(started, 2u);
}

// A save that comes with its newest content already under a temporary name only renames it
// into place; where that fails, the contents are written as by any save.
TEST(SaveQueue, APreparedFileIsRenamedIntoPlaceInsteadOfWritten) {
  const TempDir dir;
  const std::string_view prepared = "prepared bytes";
  const auto image = std::make_shared<const TABitmap>(3, 2);
  size_t handedOn = 0;
  {
    SaveQueue saves(2);
    const auto onResult = [&](const SaveQueue::Result& result) {
      EXPECT_EQ(result.Written, 1u);
      EXPECT_FALSE(result.Error);
      ++handedOn;
    };
    saves.Save("a.bmp", dir / "a.bmp", {image}, PixelFormat{6}, {}, onResult, false,
               Fs::PrepareFilePieces(dir / "a.bmp", {&prepared, 1}));
    auto blocked = Fs::PrepareFilePieces(dir / "b.bmp", {&prepared, 1});
    saves.Finish();
    EXPECT_EQ(dir.Read("a.bmp"), prepared);
    // The temporary file is gone: the save writes the file itself.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    saves.Save("b.bmp", dir / "b.bmp", {image}, PixelFormat{6}, {}, onResult, false,
               std::move(blocked));
    saves.Finish();
  }
  EXPECT_EQ(handedOn, 2u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_EQ(dir.Read("b.bmp"), FindImageCodec("b.bmp")->Write(*image, PixelFormat{6}));
}

}  // namespace
