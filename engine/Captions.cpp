#include "engine/AppUtils.h"
#include "engine/Fs.h"
#include "imaging/Errors.h"

// The Japanese texts are Shift_JIS bytes; the comments show what they say.
const std::string_view DefaultCaptions =
    "Label.TemplateFile=\x83""e\x83\x93\x83v\x83\x8C\x81[\x83g\x89\xE6\x91\x9C\n\r"  // テンプレート画像
    "Label.Root-folder=\x83X\x83L\x83\x93\x82\xCC\x8D\xEC\x90\xAC\x88\xCA\x92u\n\r"  // スキンの作成位置
    "Label.SkinName=\x83X\x83L\x83\x93\x96\xBC\n\r"  // スキン名
    "Label.Auto=\x8E\xA9\x93\xAE\x82\xC5\x90\xDD\x92\xE8\n\r"  // 自動で設定
    "Label.Format=\x83""e\x83\x93\x83v\x83\x8C\x81[\x83g\x8C`\x8E\xAE\n\r"  // テンプレート形式
    "Button.vantrim=temp>>skin\n\r"
    "Button.skin2temp=skin>>temp\n\r"
    "Button.property=\x90\xDD\x92\xE8\n\r"  // 設定
    "Report.MakingBackUpSkin=now making back up Skin\n\r"
    "Report.CheckRectangles=now checking rectangles\n\r"
    "Report.Complete=Complete!\n\r"
    "Report.Faild=\x96\x87\x8E\xB8\x94s\n\r"  // 枚失敗
    "Report.Total=\x8D\x87\x8Cv\n\r"  // 合計
    "Report.EFUnknown=\x95s\x96\xBE\x82\xC8\x83G\x83\x89\x81[\n\r"  // 不明なエラー
    "Report.EFBadRectangle=\x95s\x90\xB3\x82\xC8\x94\xCD\x88\xCD\x8Ew\x92\xE8\n\r"  // 不正な範囲指定
    "Report.EFCreateError=\x8F\x91\x8D\x9E\x8B\xD6\x8E~\x82\xA9\x95s\x90\xB3\x82\xC8\x83p\x83X";  // 書込禁止か不正なパス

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
