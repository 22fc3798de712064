#pragma once

#include <QString>
#include <vector>

// Where one page's time went, in seconds. Every second of the page falls in
// exactly one part: the pauses the run makes on purpose (its standard pauses,
// the scaler's preview pauses and the fixed wait before the next page) are
// taken out of the stage they happen in.
struct PageTimes {
    QString Kind;
    double Total = 0;   // from asking for the page to the end of its wait
    double Load = 0;    // the engine loading, outside the pauses
    double Pauses = 0;  // the mandated pauses
    double Capture = 0; // reading the browser's pixels from the screen
    double Shrink = 0;  // the box filter
    double Bmp = 0;     // the preview and the BMP file
    double Jpeg = 0;    // the JPEG file from the BMP
    double Rest = 0;    // after the JPEG, outside the pauses

    // What the run spends beyond loading and its pauses.
    double Overhead() const { return Total - Load - Pauses; }
};

// Follows a run's stages and splits each page's time into its parts.
class PageClock {
public:
    PageClock();

    // The page `kind` is asked for now.
    void PageRequested(const QString& kind);
    // The run reached `stage` ("complete", "captured", ...) of the current page.
    void StageReached(const char* stage);

    const std::vector<PageTimes>& Pages() const { return pages_; }

private:
    struct Mark {
        double Seconds = 0;
        double Settling = 0;
    };
    static Mark Now();
    // The time since `previous_` that was not spent pausing.
    double WorkSince(const Mark& now) const;

    PageTimes current_;
    Mark requested_;
    Mark previous_;
    std::vector<PageTimes> pages_;
};
