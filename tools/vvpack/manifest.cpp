/*
 * Turns the text of a manifest into the bytes of a format A or format B archive. The text is first
 * split into numbered lines of words and options; a packer object then walks them in order, the
 * 'archive' line first, and passes blocks and entries to the writer of the chosen format. Frames
 * and samples are added as blocks before the entry that refers to them, because its record holds
 * their offsets and sizes. The first error ends the run with a message, and the writer puts the
 * archive together only after the last line.
 */
#include "manifest.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "archive/archive_fields.h"
#include "archive_writer.h"

namespace {

// A manifest line with at least one word. The number counts every line of the text from 1, dropped
// ones included, so that messages point to the right place.
struct Line {
  int number = 0;
  std::vector<std::string> args;                             // positional words, the directive first
  std::vector<std::pair<std::string, std::string>> options;  // key=value words
};

// Cuts each line at the first '#', then splits it at white space: "frame a.png at=3,4 # left"
// gives the args "frame" and "a.png" and the option "at" with the value "3,4". There is no
// quoting, so a file name cannot hold a space or a '#'.
std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    Line line;
    line.number = number;
    std::string word;
    while (words >> word) {
      size_t eq = word.find('=');
      // The first word stays positional even with a '=' in it, so such a line is kept and reported
      // as an error instead of vanishing. Any later word with a '=' is an option, file names
      // included.
      if (eq != std::string::npos && !line.args.empty()) {
        line.options.emplace_back(word.substr(0, eq), word.substr(eq + 1));
      } else {
        line.args.push_back(word);
      }
    }
    // Blank and comment lines are dropped here, which lets the packer read args[0] without a test.
    if (!line.args.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Carries the state of one run: the format, the current methods, the names in use and the writer.
// A step that returns false has already stored its message through fail(), so its callers just
// pass the false on.
class Packer {
 public:
  Packer(const std::string& baseDir, const ImageLoader& loadImage, PackResult* result)
      : m_baseDir(baseDir), m_loadImage(loadImage), m_result(result) {}

  bool run(const std::vector<Line>& lines, std::string* error) {
    m_error = error;
    if (lines.empty()) return fail(0, "empty manifest");
    if (!header(lines[0])) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
      m_line = lines[i].number;
      const Line& line = lines[i];
      const std::string& d = line.args[0];
      bool ok;
      if (d == "method" || d == "directory-method") {
        ok = method(line);
      } else if (d == "raw" || d == "text") {
        ok = rawOrText(line);
      } else if (d == "sound") {
        ok = sound(line);
      } else if (d == "image") {
        ok = image(line);
      } else if (d == "view") {
        ok = view(line);
      } else if (d == "animation" || d == "buttons") {
        size_t end = i + 1;
        while (end < lines.size() && lines[end].args[0] != "end")
          ++end;
        if (end == lines.size()) return fail(line.number, "'" + d + "' without 'end'");
        std::vector<Line> body(lines.begin() + static_cast<std::ptrdiff_t>(i + 1),
                               lines.begin() + static_cast<std::ptrdiff_t>(end));
        ok = d == "animation" ? animation(line, body) : buttons(line, body);
        i = end;
      } else {
        return fail(line.number, "unknown directive '" + d + "'");
      }
      if (!ok) return false;
    }
    // For format A this call of a() also makes the writer when the manifest has no entries. An
    // empty result is how finish() reports a failure.
    m_result->bytes = m_formatA ? a().finish() : m_b->finish();
    if (m_result->bytes.empty()) return fail(0, "zlib failed on the directory");
    return true;
  }

 private:
  bool fail(int line, const std::string& reason) {
    *m_error = line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
    return false;
  }
  bool fail(const std::string& reason) { return fail(m_line, reason); }

  bool header(const Line& line) {
    m_line = line.number;
    if (line.args.size() != 3 || line.args[0] != "archive" || (line.args[1] != "A" && line.args[1] != "B")) {
      return fail("the first line must be 'archive A NAME' or 'archive B NAME'");
    }
    if (!checkName(line.args[2])) return false;
    m_formatA = line.args[1] == "A";
    if (m_formatA) {
      m_headerName = line.args[2];
    } else {
      // Format B's writer needs nothing but the name and can be made at once, while format A's has
      // to wait for a possible 'directory-method'.
      m_b = std::make_unique<FormatBWriter>(line.args[2]);
    }
    return true;
  }

  // Format A's writer is made on the first entry, once the directory's method is known.
  FormatAWriter& a() {
    // The first call settles the directory's method for good, which is why method() refuses to
    // change it once m_a exists. Adding a block counts as a first call just as adding an entry
    // does.
    if (!m_a) m_a = std::make_unique<FormatAWriter>(m_headerName, m_directoryMethod);
    return *m_a;
  }

  bool requireA(const std::string& what) {
    if (!m_formatA) return fail("'" + what + "' belongs in a format A archive");
    return true;
  }

  bool checkName(const std::string& name) {
    // Names are stored in 16-byte fields, so 15 leaves a byte to spare. The size is in bytes, so a
    // character that takes two bytes in UTF-8 counts twice.
    if (name.empty() || name.size() > 15) return fail("name '" + name + "' must have 1 to 15 characters");
    return true;
  }

  bool newEntryName(const std::string& name) {
    if (!checkName(name)) return false;
    // The test also registers the name, so it must be made just once for an entry. The comparison
    // is case-sensitive.
    if (!m_names.insert(name).second) return fail("entry name '" + name + "' is used twice");
    return true;
  }

  bool parseTag(const std::string& text, uint32_t* tag) {
    if (text.size() != 4) return fail("tag '" + text + "' must have four characters");
    char s[5] = {text[0], text[1], text[2], text[3], 0};
    *tag = storedTag(s);
    return true;
  }

  bool parseInt(const std::string& text, int32_t* value) {
    try {
      size_t used = 0;
      // stoll throws on text without a number and on one too large for long long, and the catch
      // below turns both into the same message. The wide type lets 3000000000 be read and then
      // refused by the range test. "12x" is refused because only two of its three characters were
      // used.
      long long v = std::stoll(text, &used, 10);
      if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return fail("bad number '" + text + "'");
      *value = static_cast<int32_t>(v);
      return true;
    } catch (...) {
      return fail("bad number '" + text + "'");
    }
  }

  bool parsePair(const std::string& text, int32_t* x, int32_t* y) {
    // Splits at the first comma: "3,-4" gives 3 and -4, while "1,2,3" fails because "2,3" is not a
    // whole number.
    size_t comma = text.find(',');
    if (comma == std::string::npos) return fail("expected X,Y instead of '" + text + "'");
    return parseInt(text.substr(0, comma), x) && parseInt(text.substr(comma + 1), y);
  }

  // Applies the options a line may carry; any other option is an error.
  bool options(const Line& line, const std::set<std::string>& allowed, Placement* placement,
               int32_t* depth = nullptr, int32_t* atX = nullptr, int32_t* atY = nullptr) {
    // The depth, atX and atY pointers are not tested, so a caller that allows 'depth', 'offset' or
    // 'at' must pass them. An option given twice is applied twice and the last value stands.
    for (const auto& [key, value] : line.options) {
      if (!allowed.count(key)) return fail("option '" + key + "' is not known here");
      bool ok = true;
      if (key == "anchor")
        ok = parsePair(value, &placement->anchorX, &placement->anchorY);
      else if (key == "edge")
        ok = parsePair(value, &placement->dx, &placement->dy);
      else if (key == "offset" || key == "at")
        ok = parsePair(value, atX, atY);
      else if (key == "depth") {
        ok = parseInt(value, depth);
        // buttonFrameBlock knows just these two layouts.
        if (ok && *depth != 8 && *depth != 32) return fail("depth must be 8 or 32");
      }
      if (!ok) return false;
    }
    return true;
  }

  bool readFile(const std::string& relative, std::vector<uint8_t>* bytes) {
    // With an empty base directory the slash has to go as well, or "a.wav" would turn into
    // "/a.wav".
    std::string path = m_baseDir.empty() ? relative : m_baseDir + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read '" + path + "'");
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Recorded only once the file has been opened, in the order of reading; a file named twice is
    // listed twice. The list ends up in the dependency file.
    m_result->inputs.push_back(path);
    return true;
  }

  bool loadImage(const std::string& relative, RgbaImage* out) {
    std::string path = m_baseDir.empty() ? relative : m_baseDir + "/" + relative;
    std::string reason;
    if (!m_loadImage(path, out, &reason)) return fail("cannot read image '" + path + "': " + reason);
    m_result->inputs.push_back(path);
    return true;
  }

  // 'method' may appear many times and holds for the blocks and entries after it, since each one
  // is added with the m_method of that moment. 'directory-method' is a single setting for the
  // whole archive.
  bool method(const Line& line) {
    if (!requireA(line.args[0])) return false;
    PackMethod m;
    if (line.args.size() != 2 || !parsePackMethod(line.args[1], &m)) {
      return fail("expected '" + line.args[0] + " auto|lzh|lzh3|lzss|store'");
    }
    if (line.args[0] == "method") {
      m_method = m;
    } else {
      if (m_a) return fail("'directory-method' must come before the first entry");
      m_directoryMethod = m;
    }
    return true;
  }

  void addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data) {
    if (m_formatA) {
      a().addEntry(name, tag, data, m_method);
    } else {
      m_b->addEntry(name, tag, data);
    }
  }

  bool rawOrText(const Line& line) {
    if (line.args.size() != 4 || !line.options.empty())
      return fail("expected '" + line.args[0] + " NAME TAG FILE'");
    uint32_t tag;
    std::vector<uint8_t> bytes;
    // The checks run from left to right and stop at the first failure, so no file is read for a
    // line with a bad name or tag.
    if (!newEntryName(line.args[1]) || !parseTag(line.args[2], &tag) || !readFile(line.args[3], &bytes))
      return false;
    if (line.args[0] == "text") bytes = textEntry(std::string(bytes.begin(), bytes.end()));
    addEntry(line.args[1], tag, bytes);
    return true;
  }

  bool sound(const Line& line) {
    if (!requireA("sound")) return false;
    if (line.args.size() != 4 || !line.options.empty()) return fail("expected 'sound NAME TAG FILE.wav'");
    uint32_t tag;
    std::vector<uint8_t> bytes;
    if (!newEntryName(line.args[1]) || !parseTag(line.args[2], &tag) || !readFile(line.args[3], &bytes))
      return false;
    std::vector<uint8_t> format;
    std::vector<uint8_t> samples;
    std::string reason;
    if (!splitWave(bytes, &format, &samples, &reason)) return fail(line.args[3] + ": " + reason);
    // The samples become a block of their own and the named entry holds only the wave format and
    // the reference, so the block must be added first to have an offset.
    BlockRef ref = a().addBlock(samples, m_method);
    addEntry(line.args[1], tag, soundEntry(format, ref));
    return true;
  }

  bool image(const Line& line) {
    if (!requireA("image")) return false;
    if (line.args.size() != 4) return fail("expected 'image NAME TAG FILE [anchor=X,Y] [edge=DX,DY]'");
    uint32_t tag;
    Placement placement;
    RgbaImage picture;
    if (!newEntryName(line.args[1]) || !parseTag(line.args[2], &tag) ||
        !options(line, {"anchor", "edge"}, &placement) || !loadImage(line.args[3], &picture)) {
      return false;
    }
    // The tags 'fon0' and 'fons' keep every pixel and may use all 256 palette entries; with any
    // other tag index 0 is given up for transparent pixels.
    bool transparent = line.args[2] != "fon0" && line.args[2] != "fons";
    addEntry(line.args[1], tag, imageRecord(tag, picture, placement, transparent));
    return true;
  }

  // The third argument names another entry. Only its length is checked, so that image may come
  // later in the manifest.
  bool view(const Line& line) {
    if (!requireA("view")) return false;
    if (line.args.size() != 4)
      return fail("expected 'view NAME MASKFILE IMAGENAME [anchor=X,Y] [edge=DX,DY]'");
    Placement placement;
    RgbaImage mask;
    if (!newEntryName(line.args[1]) || !checkName(line.args[3]) ||
        !options(line, {"anchor", "edge"}, &placement) || !loadImage(line.args[2], &mask)) {
      return false;
    }
    addEntry(line.args[1], storedTag("bitm"), maskedViewRecord(mask, placement, line.args[3]));
    return true;
  }

  // Options on the 'animation' line are defaults for its frames. 'sound' lines are accepted with
  // 'aniW' only and may stand between the frames, as the two kinds are gathered in separate lists.
  bool animation(const Line& line, const std::vector<Line>& body) {
    if (!requireA("animation")) return false;
    if (line.args.size() != 3 || (line.args[2] != "ani0" && line.args[2] != "aniW")) {
      return fail("expected 'animation NAME ani0|aniW [anchor=X,Y] [edge=DX,DY]'");
    }
    Placement defaults;
    if (!newEntryName(line.args[1]) || !options(line, {"anchor", "edge"}, &defaults)) return false;
    const bool withSounds = line.args[2] == "aniW";
    std::vector<BlockRef> frames;
    std::vector<FrameSound> sounds;
    for (const Line& item : body) {
      // Errors inside the body name the body's line; m_line goes back to the opening line after
      // the loop.
      m_line = item.number;
      if (item.args[0] == "frame" && item.args.size() == 2) {
        // A frame replaces only the pairs it gives: with anchor=10,20 on the 'animation' line, a
        // frame with edge=1,2 keeps the anchor 10,20.
        Placement placement = defaults;
        RgbaImage picture;
        if (!options(item, {"anchor", "edge"}, &placement) || !loadImage(item.args[1], &picture))
          return false;
        frames.push_back(a().addBlock(imageRecord(storedTag("kdr0"), picture, placement, true), m_method));
      } else if (item.args[0] == "sound" && item.args.size() == 3 && withSounds) {
        int32_t frame;
        if (!parseInt(item.args[1], &frame) || !checkName(item.args[2])) return false;
        // Tested before the cast, which would turn -1 into 4294967295.
        if (frame < 0) return fail("a sound's frame must not be negative");
        sounds.push_back(FrameSound{static_cast<uint32_t>(frame), item.args[2]});
      } else {
        return fail(withSounds ? "expected 'frame FILE [anchor=X,Y] [edge=DX,DY]' or 'sound FRAME NAME'"
                               : "expected 'frame FILE [anchor=X,Y] [edge=DX,DY]'");
      }
    }
    m_line = line.number;
    if (frames.empty()) return fail("an animation needs at least one frame");
    addEntry(line.args[1], withSounds ? storedTag("aniW") : storedTag("ani0"),
             withSounds ? soundAnimationRecord(frames, sounds) : animationRecord(frames));
    return true;
  }

  bool buttons(const Line& line, const std::vector<Line>& body) {
    if (m_formatA) return fail("'buttons' belongs in a format B archive");
    if (line.args.size() != 2) return fail("expected 'buttons NAME [offset=X,Y] [depth=8|32]'");
    // options() wants a Placement, but 'anchor' and 'edge' are not allowed here, so this one is
    // never filled in.
    Placement unused;
    int32_t depth = 32;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (!newEntryName(line.args[1]) ||
        !options(line, {"offset", "depth"}, &unused, &depth, &offsetX, &offsetY)) {
      return false;
    }
    std::vector<BlockRef> frames;
    for (const Line& item : body) {
      m_line = item.number;
      if (item.args[0] != "frame" || item.args.size() != 2) return fail("expected 'frame FILE [at=X,Y]'");
      ButtonFrame frame;
      if (!options(item, {"at"}, &unused, nullptr, &frame.x, &frame.y) ||
          !loadImage(item.args[1], &frame.image)) {
        return false;
      }
      // Blocks are added in the order of the 'frame' lines, which also gives the frames their
      // numbers in the record.
      frames.push_back(m_b->addBlock(buttonFrameBlock(frame, depth)));
    }
    m_line = line.number;
    if (frames.empty()) return fail("a button image set needs at least one frame");
    addEntry(line.args[1], storedTag("ani1"), buttonImagesRecord(offsetX, offsetY, frames));
    return true;
  }

  std::string m_baseDir;
  // Kept as a reference, so the loader must outlive the packer; packManifest's does, as it belongs
  // to the caller.
  const ImageLoader& m_loadImage;
  PackResult* m_result;
  std::string* m_error = nullptr;
  // The line that fail(reason) puts in its message; run() and the loops over bodies keep it
  // current.
  int m_line = 0;
  bool m_formatA = true;
  std::string m_headerName;
  PackMethod m_method = PackMethod::Auto;
  PackMethod m_directoryMethod = PackMethod::Auto;
  std::unique_ptr<FormatAWriter> m_a;
  std::unique_ptr<FormatBWriter> m_b;
  // Entry names only; the blocks of frames and samples have none.
  std::set<std::string> m_names;
};

}  // namespace

bool packManifest(const std::string& text, const std::string& baseDir, const ImageLoader& loadImage,
                  PackResult* result, std::string* error) {
  *result = PackResult{};
  // The result was cleared first, so after a failure its bytes are empty, though inputs may
  // already list the files read so far.
  Packer packer(baseDir, loadImage, result);
  return packer.run(splitLines(text), error);
}
