#pragma once

#include "imaging/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes `bitmap` as an uncompressed Windows BMP file (bottom row first, rows
// padded to 4 bytes) of 24 or 32 bits per pixel, creating or emptying `path`.
// Raises "Cannot create file \"%s\". %s" or "Stream write error"; a file whose
// writing fails part way is removed again.
void WriteBmpFile(const Bitmap& bitmap, const std::string& path, int bitsPerPixel = 32);

// Writes `bitmap` as WriteBmpFile does, under a new name of its own in the
// folder of `pagePath` (the page's BMP name), and gives that name: the file
// of a page is never a file that was there before, a user's own or another
// run's that makes a file of the same name at the same time. Raises "Cannot
// create file \"%s\". %s" naming `pagePath`, or "Stream write error".
std::string WriteBmpFileBeside(const Bitmap& bitmap, const std::string& pagePath,
                               int bitsPerPixel = 32);

// Reads a BMP file written by WriteBmpFile. Raises "Cannot open file \"%s\". %s"
// or "Bitmap image is not valid". A 0-byte file reads as an empty Bitmap.
Bitmap ReadBmpFile(const std::string& path);

// Encodes `bitmap` as a baseline JFIF stream of quality 90 with libjpeg.
// An empty Bitmap encodes to no bytes. Raises "JPEG error #%d".
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap);

// The BMP name with its extension replaced by ".jpg" (or ".jpg" appended when
// the file-name part has no ".").
std::string JpegNameOf(const std::string& bmpName);

// Reads the BMP file `bmpName` and writes it as the JPEG file JpegNameOf(bmpName).
// The JPEG is encoded in memory and written under a temporary name in the same
// folder, then renamed over the JPEG name, so an earlier JPEG is replaced only
// by a complete new one. Raises the reader's and encoder's errors, "Cannot
// create file \"%s\". %s" naming the JPEG, or "Stream write error".
void ConvertBmpToJpeg(const std::string& bmpName);
// The same, writing the JPEG file `jpegName`.
void ConvertBmpToJpeg(const std::string& bmpName, const std::string& jpegName);
