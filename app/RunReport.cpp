#include "app/RunReport.h"

#include "app/ExitStatus.h"

#include <QCoreApplication>

namespace {

QString ResultWord(const AddressEnd& end) {
    if (end.unfinished) {
        return QStringLiteral("unfinished");
    }
    if (!end.error.isEmpty()) {
        return QStringLiteral("error");
    }
    if (!end.failure) {
        return QStringLiteral("ok");
    }
    switch (*end.failure) {
    case FailureReason::Unreachable:
        return QStringLiteral("unreachable");
    case FailureReason::NotAPage:
        return QStringLiteral("not-a-page");
    case FailureReason::NoAnswer:
        return QStringLiteral("not-responding");
    }
    return QStringLiteral("error");
}

// Characters that some reader takes for the end of a line: every control
// character (C0, DEL, C1 with NEL among them) and the Unicode line and
// paragraph separators (Python's str.splitlines() splits on all of these).
bool BreaksLines(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// A field holds no tab or line break of its own: a reader splits the line on
// tabs, and the file into lines by whichever rule it follows. The usual
// escapes of tab-separated text, and \uXXXX for the rest.
QString Field(const QString& text) {
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            field += QStringLiteral("\\\\");
            break;
        case '\t':
            field += QStringLiteral("\\t");
            break;
        case '\n':
            field += QStringLiteral("\\n");
            break;
        case '\r':
            field += QStringLiteral("\\r");
            break;
        default:
            if (BreaksLines(c.unicode())) {
                field += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            } else {
                field += c;
            }
        }
    }
    return field;
}

} // namespace

QString ReportLine(const AddressEnd& end) {
    return QStringList{QString::number(end.number), Field(end.address), Field(end.file),
                       ResultWord(end)}
        .join(QLatin1Char('\t'));
}

RunReport::RunReport(Choices choices, std::FILE* out, std::FILE* err)
    : choices_(choices), out_(out), err_(err) {}

void RunReport::AddressEnded(const AddressEnd& end) {
    if (!end.error.isEmpty()) {
        Write(err_, QStringLiteral("sayfoto: %1. adres (%2): %3")
                        .arg(end.number)
                        .arg(end.address, end.error));
    }
    Write(out_, ReportLine(end));
    someNotOwn_ = someNotOwn_ || !end.error.isEmpty() || end.failure.has_value();
}

void RunReport::RunEnded(RunEnding ending, const QString& message) {
    switch (ending) {
    case RunEnding::Completed:
        status_ = someNotOwn_ ? SomeNotOwn : EveryPageOwn;
        break;
    case RunEnding::Stopped:
        status_ = StoppedByUser;
        break;
    case RunEnding::Abandoned:
    case RunEnding::WithProgram:
        status_ = EndedEarly;
        break;
    case RunEnding::NotStarted:
        Write(err_, QStringLiteral("sayfoto: ") + message);
        status_ = CouldNotStart;
        break;
    case RunEnding::DisplayInUse:
        Write(err_, QStringLiteral("sayfoto: ") + message);
        status_ = DisplayInUse;
        break;
    }
    someNotOwn_ = false;
    runEnded_ = true;
    if (choices_.quitWhenDone) {
        QCoreApplication::exit(status_);
    }
}

void RunReport::Write(std::FILE* stream, const QString& line) const {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}
