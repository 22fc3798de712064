/*
 * Gathers memory, descriptor and X server figures for this process and its descendants. Take reads
 * /proc and getrusage, walks the process tree, then hands the process list to SampleX, which
 * queries the X server over the connection the constructor opened. That connection is kept for the
 * sampler's lifetime, so repeated samples share it. A figure that cannot be read stays at 0 or is
 * left out of its sum; Take reports no error.
 */
#include "ResourceSample.h"

#include "x11/X11Reply.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), 0 once the process is gone.
long StatusKb(int pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The colon makes the whole field name match, not just the start of a longer one.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// The engine's helpers run as children of a zygote that is our child, so the
// whole tree under this process is collected, by parent links.
std::vector<int> DescendantsOf(int root) {
    QHash<int, int> parentOf;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces, so read after ')'.
        const QByteArray line = stat.readAll();
        // The last ')' is the one that ends the name, even if the name holds one itself. Skipping
        // two characters passes it and the space: "12 (a b) S 7 ..." leaves "S" as field 0 and the
        // parent, 7, as field 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            parentOf.insert(pid, fields[1].toInt());
        }
    }
    // The list grows while it is scanned, so the loop goes by index; an iterator could be
    // invalidated by push_back. If 11 is a child of 10 and 12 a child of 11, root 10 gives 10, 11,
    // 12, and the root is dropped at the end.
    std::vector<int> found{root};
    for (std::size_t next = 0; next < found.size(); ++next) {
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (it.value() == found[next]) {
                found.push_back(it.key());
            }
        }
    }
    found.erase(found.begin());
    return found;
}

int OpenFiles() {
    // QDir::System is needed to list descriptors whose links point to no path, such as sockets and
    // pipes.
    return static_cast<int>(QDir("/proc/self/fd")
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                .size());
}

} // namespace

void ResourceSampler::XDisconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

ResourceSampler::ResourceSampler() : x_(xcb_connect(nullptr, nullptr)) {}

ResourceSampler::~ResourceSampler() = default;

ResourceSample ResourceSampler::Take() const {
    ResourceSample sample;
    const int self = static_cast<int>(getpid());
    sample.RssKb = StatusKb(self, "VmRSS");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kB, the unit of the other memory fields. RUSAGE_SELF leaves the
    // child processes out.
    sample.PeakRssKb = usage.ru_maxrss;
    const std::vector<int> engine = DescendantsOf(self);
    for (int pid : engine) {
        // A process that ended since the tree was read adds 0 here but still counts in
        // EngineProcesses.
        sample.EngineRssKb += StatusKb(pid, "VmRSS");
    }
    sample.EngineProcesses = static_cast<int>(engine.size());
    sample.OpenFiles = OpenFiles();
    std::vector<int> processes = engine;
    // The program itself joins only this copy, so its X clients are counted while EngineProcesses
    // stays a count of descendants.
    processes.push_back(self);
    SampleX(sample, processes);
    return sample;
}

// Asks the X server (its X-Resource extension) which clients belong to these
// processes and what each holds. The sampler's own connection is left out.
void ResourceSampler::SampleX(ResourceSample& sample, const std::vector<int>& processes) const {
    xcb_connection_t* x = x_.get();
    if (xcb_connection_has_error(x) != 0) {
        return;
    }
    const uint32_t ownBase = xcb_get_setup(x)->resource_id_base;
    // Client 0 asks about every client, and the mask asks for the process ID of each local one.
    xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XReply<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(x, xcb_res_query_client_ids(x, 1, &everyClient), nullptr));
    if (!ids) {
        return;
    }
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        const uint32_t base = it.data->spec.client;
        const int pid = static_cast<int>(*xcb_res_client_id_value_value(it.data));
        if (base == ownBase ||
            std::find(processes.begin(), processes.end(), pid) == processes.end()) {
            continue;
        }
        // Counted before the two queries below, so a client that disconnects in between still
        // counts, with no resources or pixmaps added.
        ++sample.XClients;
        XReply<xcb_res_query_client_resources_reply_t> resources(
            xcb_res_query_client_resources_reply(x, xcb_res_query_client_resources(x, base),
                                                 nullptr));
        if (resources) {
            for (auto type = xcb_res_query_client_resources_types_iterator(resources.get());
                 type.rem > 0; xcb_res_type_next(&type)) {
                sample.XResources += type.data->count;
            }
        }
        XReply<xcb_res_query_client_pixmap_bytes_reply_t> pixmaps(
            xcb_res_query_client_pixmap_bytes_reply(x, xcb_res_query_client_pixmap_bytes(x, base),
                                                    nullptr));
        if (pixmaps) {
            // Rounded down for each client before adding: two clients with 1000 bytes each add 0.
            sample.XPixmapKb += static_cast<long>(pixmaps->bytes) / 1024;
        }
    }
}
