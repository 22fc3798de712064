#pragma once

#include <memory>
#include <vector>

struct xcb_connection_t;

// The resources a run holds at one moment: the program's memory and files,
// the engine's helper processes, and what the X server keeps for them.
struct ResourceSample {
    long RssKb = 0;       // the program's resident memory now
    long PeakRssKb = 0;   // the most it has been resident so far
    long EngineRssKb = 0; // the engine's processes, added up
    int EngineProcesses = 0;
    int OpenFiles = 0;   // the program's file descriptors
    int XClients = 0;    // X connections of the program and its engine
    long XResources = 0; // windows, pixmaps, pictures, GCs... of those clients
    long XPixmapKb = 0;  // the pixmap memory the X server holds for them
};

// Takes samples of this process, its engine and its X clients.
class ResourceSampler {
public:
    ResourceSampler();
    ~ResourceSampler();

    ResourceSample Take() const;

private:
    void SampleX(ResourceSample& sample, const std::vector<int>& processes) const;

    struct XDisconnect {
        void operator()(xcb_connection_t* connection) const;
    };
    std::unique_ptr<xcb_connection_t, XDisconnect> x_;
};
