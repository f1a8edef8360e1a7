#include "engine/AppUtils.h"
#include "engine/Fs.h"
#include "imaging/Errors.h"

// The Japanese texts are Shift_JIS bytes; the comments show what they say.
// clang-format off
const std::string_view DefaultCaptions =
    "Label.TemplateFile=\x83\x65\x83\x93\x83\x76\x83\x8C\x81\x5B\x83\x67\x89\xE6\x91\x9C\n\r"  // テンプレート画像
    "Label.Root-folder=\x83\x58\x83\x4C\x83\x93\x82\xCC\x8D\xEC\x90\xAC\x88\xCA\x92\x75\n\r"  // スキンの作成位置
    "Label.SkinName=\x83\x58\x83\x4C\x83\x93\x96\xBC\n\r"                                          // スキン名
    "Label.Auto=\x8E\xA9\x93\xAE\x82\xC5\x90\xDD\x92\xE8\n\r"                                      // 自動で設定
    "Label.Format=\x83\x65\x83\x93\x83\x76\x83\x8C\x81\x5B\x83\x67\x8C\x60\x8E\xAE\n\r"        // テンプレート形式
    "Button.vantrim=temp>>skin\n\r"
    "Button.skin2temp=skin>>temp\n\r"
    "Button.property=\x90\xDD\x92\xE8\n\r"                                                           // 設定
    "Report.MakingBackUpSkin=now making back up Skin\n\r"
    "Report.CheckRectangles=now checking rectangles\n\r"
    "Report.Complete=Complete!\n\r"
    "Report.Faild=\x96\x87\x8E\xB8\x94\x73\n\r"                                                      // 枚失敗
    "Report.Total=\x8D\x87\x8C\x76\n\r"                                                              // 合計
    "Report.EFUnknown=\x95\x73\x96\xBE\x82\xC8\x83\x47\x83\x89\x81\x5B\n\r"                      // 不明なエラー
    "Report.EFBadRectangle=\x95\x73\x90\xB3\x82\xC8\x94\xCD\x88\xCD\x8E\x77\x92\xE8\n\r"       // 不正な範囲指定
    "Report.EFCreateError=\x8F\x91\x8D\x9E\x8B\xD6\x8E\x7E\x82\xA9\x95\x73\x90\xB3\x82\xC8\x83\x70\x83\x58";  // 書込禁止か不正なパス

const std::string_view AddedCaptions =
    "Report.KeyColourMoved=\x89\xE6\x91\x66\x82\xF0\x83\x4C\x81\x5B\x90\x46\x82\xA9\x82\xE7\x31\x92\x69\x82\xB8\x82\xE7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n"  // 画素をキー色から1段ずらしました
    "Report.BackupElsewhere=\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xCC\x95\xDB\x91\xB6\x90\xE6\x3A\n"  // バックアップの保存先:
    "Menu.Watch=\x8A\xC4\x8E\x8B (\x95\xDB\x91\xB6\x82\xCC\x82\xBD\x82\xD1\x82\xC9" "temp>>skin)\n"  // 監視 (保存のたびにtemp>>skin)
    "Button.vantrimWatching=temp>>skin (\x8A\xC4\x8E\x8B\x92\x86)\n"  // temp>>skin (監視中)
    "Menu.KeyColourNone=\x83\x4C\x81\x5B\x90\x46\x82\xC8\x82\xB5\n"  // キー色なし
    "Menu.KeyColourMagenta=\x83\x4C\x81\x5B\x90\x46: \x83\x7D\x83\x5B\x83\x93\x83\x5E\n"  // キー色: マゼンタ
    "Menu.KeyColourOther=\x83\x4C\x81\x5B\x90\x46: \x82\xBB\x82\xCC\x91\xBC...\n"  // キー色: その他...
    "Report.WatchWritten=\x96\x87\x8F\x91\x8D\x9E\n"  // 枚書込
    "Report.WatchUnchanged=\x96\x87\x95\xCF\x8D\x58\x82\xC8\x82\xB5\n"  // 枚変更なし
    "Report.WatchFailed=\x96\x87\x8E\xB8\x94\x73\n"  // 枚失敗
    "Message.SettingsRetry=\x90\xDD\x92\xE8\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\x82\xE0\x82\xA4\x88\xEA\x93\x78\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\x81\x75\x82\xA2\x82\xA2\x82\xA6\x81\x76\x82\xF0\x91\x49\x82\xD4\x82\xC6\x95\xDB\x91\xB6\x82\xB9\x82\xB8\x82\xC9\x95\xC2\x82\xB6\x82\xDC\x82\xB7\x81\x42\n";  // 設定を保存できませんでした。もう一度保存しますか？「いいえ」を選ぶと保存せずに閉じます。
// clang-format on

void LoadCaptions(NameValueList& captionList, const std::string& fileName) {
  captionList.Clear();
  try {
    if (Fs::FileExists(fileName)) {
      captionList.SetText(Fs::ReadFile(fileName, kMaxCaptionFileBytes));
      return;
    }
  } catch (const QuorvaneError&) {
    // An unreadable caption file falls back to the defaults without a word.
  }
  captionList.SetText(DefaultCaptions);
}

std::string Caption(const NameValueList& captionList, std::string_view key) {
  return captionList.Value(key);
}

std::string CaptionOrAdded(const NameValueList& captionList, std::string_view key) {
  if (captionList.IndexOfName(key) >= 0)
    return captionList.Value(key);
  static const NameValueList added(NameValueList::SplitLines(AddedCaptions));
  return added.Value(key);
}
