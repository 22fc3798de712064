#pragma once

#include <functional>

class QObject;

// A plain notification from a widget to whoever assigned it; the argument is
// the widget that sends it. An empty function means "not assigned".
using TNotifyEvent = std::function<void(QObject* Sender)>;
