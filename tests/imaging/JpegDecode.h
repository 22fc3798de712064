#pragma once

#include "imaging/Bitmap.h"

#include <string>

// What a JPEG file decodes to with libjpeg, and what its header says.
struct DecodedJpeg {
    Bitmap picture;
    int components = 0;
    bool progressive = false;
    int firstLuminanceQuantizer = 0; // 3 at quality 90
};

// Decodes `path`; fails the current test (and returns an empty result) when
// libjpeg cannot read it.
DecodedJpeg DecodeJpegFile(const std::string& path);
