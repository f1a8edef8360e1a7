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
    "Menu.CheckLayout=\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x82\xF0\x8C\x9F\x8D\xB8\n"  // レイアウトを検査
    "Menu.SaveLayoutGuide=\x83\x4B\x83\x43\x83\x68\x89\xE6\x91\x9C\x82\xF0\x95\xDB\x91\xB6\x2E\x2E\x2E\n"  // ガイド画像を保存...
    "Menu.MakeLayout=\x83\x58\x83\x4C\x83\x93\x82\xA9\x82\xE7\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x82\xF0\x8D\xEC\x90\xAC\x2E\x2E\x2E\n"  // スキンからレイアウトを作成...
    "Menu.ShowRectangles=\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x82\xCC\x94\xCD\x88\xCD\x82\xF0\x95\x5C\x8E\xA6\n"  // レイアウトの範囲を表示
    "Report.LayoutErrors=\x8C\x8F\x82\xCC\x83\x47\x83\x89\x81\x5B\n"  // 件のエラー
    "Report.LayoutWarnings=\x8C\x8F\x82\xCC\x8C\x78\x8D\x90\n"  // 件の警告
    "Report.NotRead=\x93\xC7\x82\xDF\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x8E\x67\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n"  // 読めないので使いません
    "Report.GuideSaved=\x83\x4B\x83\x43\x83\x68\x89\xE6\x91\x9C\x82\xCC\x95\xDB\x91\xB6\x90\xE6\x3A\n"  // ガイド画像の保存先:
    "Report.LayoutSaved=\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x82\xCC\x95\xDB\x91\xB6\x90\xE6\x3A\n"  // レイアウトの保存先:
    "Report.LayoutEntries=\x8D\x80\x96\xDA\n"  // 項目
    "Report.Skipped=\x91\xCE\x8F\xDB\x8A\x4F\x3A\n"  // 対象外:
    "Report.NoSkinFolder=\x83\x58\x83\x4C\x83\x93\x82\xCC\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x3A\n";  // スキンのフォルダーがありません:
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
