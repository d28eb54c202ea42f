#include "media/jpeg_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "core/safe_file.h"
#include "media/picture_limits.h"

namespace {

// The decoder is handed the file in pieces of at most this many bytes.
constexpr size_t kSourceChunk = 4096;
// A JPEG of the largest picture decoded, at the finest quality and without subsampling, takes
// well under two bytes a pixel; a larger file is not a picture this game can show, and is
// refused before it is read (a device such as /dev/zero would otherwise be read without end).
constexpr uint64_t kMaxFileBytes = 2 * kMaxPicturePixels;

struct ErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf returnPoint;
};

[[noreturn]] void returnToLoader(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->returnPoint, 1);
}

void silentMessage(j_common_ptr) {}

struct MemorySource {
  jpeg_source_mgr manager;
  const uint8_t* data;
  size_t size;
  size_t offset;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (src->size == 0) ERREXIT(cinfo, JERR_INPUT_EMPTY);
  if (src->offset >= src->size) {
    // Past the end the data closes with an end-of-image marker, so a file cut short still
    // decodes to its full size.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->manager.next_input_byte = kEndOfImage;
    src->manager.bytes_in_buffer = 2;
    return TRUE;
  }
  const size_t n = std::min(kSourceChunk, src->size - src->offset);
  src->manager.next_input_byte = src->data + src->offset;
  src->manager.bytes_in_buffer = n;
  src->offset += n;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  while (count > 0) {
    if (count <= static_cast<long>(src->manager.bytes_in_buffer)) {
      src->manager.next_input_byte += count;
      src->manager.bytes_in_buffer -= static_cast<size_t>(count);
      return;
    }
    count -= static_cast<long>(src->manager.bytes_in_buffer);
    fillInput(cinfo);
  }
}

void termSource(j_decompress_ptr) {}

// CMYK samples to red, green and blue. Adobe files store the inks inverted (0 is full ink);
// the others store them plainly.
void convertRowCmyk(const uint8_t* source, int count, bool inverted, Pixel16* destination) {
  for (int i = 0; i < count; ++i, source += 4) {
    uint32_t c = source[0], m = source[1], y = source[2], k = source[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    destination[i] = pixelFromChannels(c * k / 255, m * k / 255, y * k / 255);
  }
}

}  // namespace

void JpegPicture::clear() {
  m_tooLarge = false;
  m_decoded.clear();
}

bool JpegPicture::load(const char* path) {
  clear();
  m_path = path ? path : "";
  const safe_file::ReadResult file = safe_file::readWhole(m_path.c_str(), kMaxFileBytes);
  if (!file.ok) return refuse("unreadable or too large a file");
  return decode(file.bytes.data(), file.bytes.size());
}

bool JpegPicture::decode(const uint8_t* data, size_t size) {
  clear();
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = returnToLoader;
  errors.standard.output_message = silentMessage;
  MemorySource source;
  if (setjmp(errors.returnPoint)) {
    jpeg_destroy_decompress(&cinfo);
    clear();
    return refuse("the JPEG data is broken");
  }
  jpeg_create_decompress(&cinfo);
  source.manager.init_source = initSource;
  source.manager.fill_input_buffer = fillInput;
  source.manager.skip_input_data = skipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = termSource;
  source.manager.next_input_byte = nullptr;
  source.manager.bytes_in_buffer = 0;
  source.data = data;
  source.size = data ? size : 0;
  source.offset = 0;
  cinfo.src = &source.manager;

  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return refuse("no JPEG header");
  }
  // Pictures larger than the game cuts are refused before their pixels are allocated.
  if (!pictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    m_tooLarge = cinfo.image_width > 0 && cinfo.image_height > 0;
    jpeg_destroy_decompress(&cinfo);
    return refuse(m_tooLarge ? "larger than the game cuts" : "a picture of no size");
  }
  const bool fourComponents = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (fourComponents) {
    cinfo.out_color_space = JCS_CMYK;
  } else if (cinfo.out_color_space != JCS_GRAYSCALE) {
    cinfo.out_color_space = JCS_EXT_BGR;
  }
  const bool invertedInks = cinfo.saw_Adobe_marker;
  m_decoded.allocate(cinfo.image_width, cinfo.image_height, kBlack);
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != m_decoded.width() || cinfo.output_height != m_decoded.height()) {
    jpeg_destroy_decompress(&cinfo);
    clear();
    return refuse("decodes at another size than it states");
  }
  const int components = cinfo.output_components;
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    Pixel16* out = m_decoded.row(y);
    const int count = static_cast<int>(m_decoded.width());
    if (components == 3) {
      convertRowBgr(row[0], count, 3, out);
    } else if (components == 1) {
      convertRowGray(row[0], count, out);
    } else if (components == 4) {
      convertRowCmyk(row[0], count, invertedInks, out);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  m_reason = "";
  return true;
}
