#include "app/new_puzzle_choices.h"

#include <QFile>
#include <QSaveFile>
#include <charconv>

#include "game/piece_grid.h"

namespace {

bool readNumber(std::string_view value, int32_t& out) {
  int32_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return false;
  out = number;
  return true;
}

bool readSwitch(std::string_view value, bool& out) {
  if (value != "0" && value != "1") return false;
  out = value == "1";
  return true;
}

}  // namespace

std::string NewPuzzleChoices::text() const {
  std::string out = "# The last choices of the New Puzzle dialog\n";
  // A folder whose name holds a line break cannot be written as a line; the chooser then
  // starts where it would without a file.
  if (folder.find_first_of("\n\r") == std::string::npos && folder.size() <= kMaxFolderBytes)
    out += "folder=" + folder + "\n";
  out += "pieces=" + std::to_string(pieces) + "\n";
  out += std::string("turned=") + (rotation ? "1" : "0") + "\n";
  out += std::string("clock=") + (clock ? "1" : "0") + "\n";
  return out;
}

NewPuzzleChoices NewPuzzleChoices::parse(std::string_view text) {
  NewPuzzleChoices choices;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line without its end was cut short: none of it is taken.
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (name == "folder") {
      if (value.size() <= kMaxFolderBytes && value.find('\0') == std::string_view::npos)
        choices.folder = value;
    } else if (name == "pieces") {
      int32_t pieces = 0;
      if (readNumber(value, pieces) && pieces >= kMinPieceCount && pieces <= kMaxPuzzlePieces)
        choices.pieces = pieces;
    } else if (name == "turned") {
      readSwitch(value, choices.rotation);
    } else if (name == "clock") {
      readSwitch(value, choices.clock);
    }
  }
  return choices;
}

std::string newPuzzleChoicesPath(const std::string& programFolder) {
  if (programFolder.empty() || programFolder.back() == '/')
    return programFolder + NewPuzzleChoices::kFileName;
  return programFolder + "/" + NewPuzzleChoices::kFileName;
}

NewPuzzleChoices loadNewPuzzleChoices(const std::string& programFolder) {
  QFile file(QFile::decodeName(newPuzzleChoicesPath(programFolder).c_str()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // One byte past the limit tells a file too long from one just long enough.
  const QByteArray bytes = file.read(static_cast<qint64>(NewPuzzleChoices::kMaxFileBytes) + 1);
  if (bytes.size() > static_cast<qsizetype>(NewPuzzleChoices::kMaxFileBytes)) return {};
  return NewPuzzleChoices::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool saveNewPuzzleChoices(const std::string& programFolder, const NewPuzzleChoices& choices) {
  const std::string text = choices.text();
  QSaveFile file(QFile::decodeName(newPuzzleChoicesPath(programFolder).c_str()));
  // Unbuffered, so that a short write on a full disk is seen here and not taken for a whole
  // file at commit.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
