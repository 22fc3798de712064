/*
 * Opens a JPEG, lets libjpeg unpack it into a flat buffer of RGB bytes, then copies that pixel by
 * pixel into a Bitmap next to a few facts from the header. A fatal libjpeg error must not return
 * to the library, so a long jump carries control back into Decode, which answers false. The caller
 * turns that into a test failure and an empty result, dropping anything half filled in.
 */
#include "JpegDecode.h"

#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// The manager has to stay the first member: libjpeg knows only a pointer to it, and OnError casts
// that pointer back to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the whole file into `rgb` (top row first); false if libjpeg failed.
bool Decode(std::FILE* file, DecodedJpeg* result, std::vector<unsigned char>* rgb) {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnError;
    // Armed before the first call that can fail. Because info starts zeroed, destroying it is
    // harmless even if creation itself failed.
    if (setjmp(trap.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    result->components = info.num_components;
    result->progressive = info.progressive_mode != 0;
    result->firstLuminanceQuantizer =
        info.quant_tbl_ptrs[0] != nullptr ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
    // Must follow jpeg_read_header, which sets a default colour space, and precede
    // jpeg_start_decompress. The buffer below counts on three bytes a pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    result->picture.SetSize(static_cast<int>(info.output_width),
                            static_cast<int>(info.output_height));
    rgb->resize(static_cast<std::size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            rgb->data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

DecodedJpeg DecodeJpegFile(const std::string& path) {
    DecodedJpeg result;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    std::vector<unsigned char> rgb;
    if (!Decode(file.get(), &result, &rgb)) {
        ADD_FAILURE() << "libjpeg cannot decode " << path;
        return {};
    }
    const unsigned char* sample = rgb.data();
    for (int y = 0; y < result.picture.Height(); ++y) {
        for (int x = 0; x < result.picture.Width(); ++x, sample += 3) {
            result.picture.SetPixel(x, y, Bitmap::Rgb(sample[0], sample[1], sample[2]));
        }
    }
    return result;
}
