#include "engine/Report.h"

#include "engine/AppUtils.h"

std::string FailureLine(const NameValueList& captions, std::string_view name,
                        std::string_view key) {
  std::string line(name);
  line += "...";
  line += Caption(captions, key);
  return line;
}

std::string FailureSummary(const NameValueList& captions, size_t failures, int processed) {
  return std::to_string(failures) + Caption(captions, CaptionKey::Faild) + "(" +
         Caption(captions, CaptionKey::Total) + std::to_string(processed) + ")";
}

PartedText CountLine(const NameValueList& captions, std::string_view name, size_t count,
                     std::string_view key) {
  return {{std::string(name) + "..." + std::to_string(count), CodePage::System},
          {CaptionOrAdded(captions, key), CodePage::ShiftJis}};
}
