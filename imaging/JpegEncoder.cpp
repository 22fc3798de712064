// Encoding a Bitmap as a JPEG stream in memory with libjpeg. libjpeg reports
// a failure by calling the error manager, which must not return: it jumps back
// into the one small function below, and the program's error is raised only
// after libjpeg's frames are gone.
#include "common/Error.h"
#include "imaging/ImageFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <new>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr int Quality = 90;
constexpr int Components = 3;

struct ErrorTrap {
    jpeg_error_mgr manager; // first, so that libjpeg's pointer is one to the trap
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Warnings and trace messages are of no interest to the program.
void IgnoreMessage(j_common_ptr /*info*/, int /*level*/) {}
void IgnoreOutput(j_common_ptr /*info*/) {}

// A memory destination that grows by doubling. Unlike jpeg_mem_dest it always
// knows the current buffer, also after a failure half way, so the owner can
// free it on every path.
struct GrowingDestination {
    jpeg_destination_mgr manager; // first, so that libjpeg's pointer is one to this
    unsigned char* data;
    std::size_t capacity;
    std::size_t size;
};

GrowingDestination* DestinationOf(j_compress_ptr info) {
    return reinterpret_cast<GrowingDestination*>(info->dest);
}

void StartDestination(j_compress_ptr info) {
    GrowingDestination* destination = DestinationOf(info);
    destination->manager.next_output_byte = destination->data;
    destination->manager.free_in_buffer = destination->capacity;
}

boolean GrowDestination(j_compress_ptr info) {
    GrowingDestination* destination = DestinationOf(info);
    const std::size_t capacity = destination->capacity * 2;
    void* grown = std::realloc(destination->data, capacity);
    if (grown == nullptr) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    destination->data = static_cast<unsigned char*>(grown);
    destination->manager.next_output_byte = destination->data + destination->capacity;
    destination->manager.free_in_buffer = capacity - destination->capacity;
    destination->capacity = capacity;
    return TRUE;
}

void EndDestination(j_compress_ptr info) {
    GrowingDestination* destination = DestinationOf(info);
    destination->size = destination->capacity - destination->manager.free_in_buffer;
}

// Compresses `height` rows of `width` RGB pixels (top row first) into
// `destination`. Returns true, or false with libjpeg's message code in
// `errorCode`. Holds no C++ object that needs its destructor: a jump out of
// libjpeg passes through here only.
bool CompressRgbRows(const unsigned char* rgb, int width, int height,
                     GrowingDestination* destination, int* errorCode) {
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    trap.manager.emit_message = IgnoreMessage;
    trap.manager.output_message = IgnoreOutput;
    if (setjmp(trap.jump) != 0) {
        *errorCode = trap.manager.msg_code;
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination->manager.init_destination = StartDestination;
    destination->manager.empty_output_buffer = GrowDestination;
    destination->manager.term_destination = EndDestination;
    info.dest = &destination->manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = Components;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, Quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * Components;
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

struct DestinationBuffer {
    explicit DestinationBuffer(std::size_t capacity)
        : destination{{}, static_cast<unsigned char*>(std::malloc(capacity)), capacity, 0} {
        if (destination.data == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~DestinationBuffer() { std::free(destination.data); }
    DestinationBuffer(const DestinationBuffer&) = delete;
    DestinationBuffer& operator=(const DestinationBuffer&) = delete;

    GrowingDestination destination;
};

} // namespace

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap) {
    if (bitmap.IsEmpty()) {
        return {};
    }
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * Components);
    unsigned char* sample = rgb.data();
    for (int y = 0; y < height; ++y) {
        const Bitmap::Pixel* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            *sample++ = static_cast<unsigned char>(Bitmap::Red(row[x]));
            *sample++ = static_cast<unsigned char>(Bitmap::Green(row[x]));
            *sample++ = static_cast<unsigned char>(Bitmap::Blue(row[x]));
        }
    }

    // A quality-90 thumbnail takes well under a byte per pixel; the buffer
    // grows if it does not.
    DestinationBuffer buffer(std::min<std::size_t>(rgb.size() / Components + 4096, 1 << 20));
    int code = 0;
    if (!CompressRgbRows(rgb.data(), width, height, &buffer.destination, &code)) {
        throw Error("JPEG error #" + std::to_string(code));
    }
    const unsigned char* data = buffer.destination.data;
    return {data, data + buffer.destination.size};
}
