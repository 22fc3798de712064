/*
 * Turns the program's arguments into either a set of run options or a text to print with an exit
 * status. One table of options feeds the parser, the help and the fault messages. Parsing neither
 * prints nor exits by itself: the caller gets an EarlyExit and decides when to call Print. Folder,
 * width and height are passed on as text without being checked here.
 */
#include "app/CommandLine.h"

#include "app/ExitStatus.h"
#include "browser/EngineVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

#ifndef SAYFOTO_VERSION
#error "SAYFOTO_VERSION names the program's version"
#endif

namespace {

const QString ProgramName = QStringLiteral("sayfoto");

// An option with a value name takes a value; one without is a switch. The help layout and the
// search for faults both rely on that difference.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Bu yardımı gösterir.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Sürümü gösterir.")};
    QCommandLineOption addresses{
        QStringLiteral("addresses"),
        QStringLiteral("Adres listesini UTF-8 metin dosyasından alır, her satırda bir adres "
                       "(\"-\": standart girdi). Liste yapıştırılmış gibi adres kutusuna girer."),
        QStringLiteral("DOSYA")};
    QCommandLineOption folder{QStringLiteral("folder"),
                              QStringLiteral("Küçük resimlerin yazılacağı klasör."),
                              QStringLiteral("KLASÖR")};
    QCommandLineOption width{QStringLiteral("width"),
                             QStringLiteral("Küçük resmin genişliği, piksel (öntanımlı 200)."),
                             QStringLiteral("N")};
    QCommandLineOption height{QStringLiteral("height"),
                              QStringLiteral("Küçük resmin yüksekliği, piksel (öntanımlı 150)."),
                              QStringLiteral("N")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("Ana pencere açılınca \"Başla\" düğmesine basar.")};
    QCommandLineOption quitWhenDone{
        QStringLiteral("quit-when-done"),
        QStringLiteral("İşlem bitince (ya da durdurulunca) programı kapatır; çıkış durumu "
                       "sonucu söyler.")};

    // The order here is the order in the help. An option missing from this list is unknown to the
    // parser and absent from the help, even if it is declared above.
    QList<QCommandLineOption> All() const {
        return {help, version, addresses, folder, width, height, start, quitWhenDone};
    }
};

// Gives the help's left column, such as "-h, --help" for a switch or "--folder KLASÖR" for an
// option with a value.
QString NamesOf(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) {
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        text += QStringLiteral(" ") + option.valueName();
    }
    return text;
}

// The help fits a terminal of 80 columns: the descriptions in a column of their own.
constexpr int NameColumn = 24;
// Leaves 80 - 24 = 56 characters for each line of a description.
constexpr int LineWidth = 80;

// Breaks a description between words and indents the following lines to the description column.
// The first line gets no indent, because the caller has already written the name in front of it,
// and the last gets no line break.
QString Wrapped(const QString& description) {
    QString text;
    int column = NameColumn;
    for (const QString& word : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The extra 1 is the space before the word. At column 70 a 9-letter word ends exactly at
        // 80 and stays; a 10-letter word moves to the next line. The first word of a line is
        // placed without this test, so a word longer than the column overruns instead of leaving
        // an empty line.
        if (column > NameColumn && column + 1 + word.size() > LineWidth) {
            text += QStringLiteral("\n") + QString(NameColumn, QLatin1Char(' '));
            column = NameColumn;
        } else if (column > NameColumn) {
            text += QLatin1Char(' ');
            ++column;
        }
        text += word;
        column += static_cast<int>(word.size());
    }
    return text;
}

QString HelpText(const Options& options) {
    QString text = QStringLiteral(
        "Kullanım: sayfoto [SEÇENEKLER]\n"
        "Web sayfalarının küçük resimlerini (JPEG) toplu olarak yapar. Seçeneksiz\n"
        "başlatılınca pencere açılır; adresler, klasör ve boyut pencereden girilir.\n"
        "\n"
        "Seçenekler:\n");
    for (const QCommandLineOption& option : options.All()) {
        // Two spaces, the name padded to 21 and one more space make the 24 columns that Wrapped
        // counts from. Padding does not shorten a longer name, so one over 21 characters would
        // push its description out of line.
        text += QStringLiteral("  ") + NamesOf(option).leftJustified(NameColumn - 3) +
                QStringLiteral(" ") + Wrapped(option.description()) + QStringLiteral("\n");
    }
    text += QStringLiteral(
        "\n"
        "--start ile --quit-when-done birlikte verilince (gözetimsiz çalışma) hiçbir\n"
        "kutu kimseyi beklemez: kutuların iletileri adresleriyle birlikte standart\n"
        "hataya yazılır ve işlem, Tamam'a basılmış gibi sürer; \"İşlem tamamlandı.\"\n"
        "kutusu gösterilmez.\n"
        "\n"
        "Rapor: --start ya da --quit-when-done verilince her adres bittiğinde standart\n"
        "çıktıya sekmeyle ayrılmış bir satır yazılır: sıra numarası, adres, yazılan\n"
        "dosya (yazılmadıysa boş) ve sonuç: ok, unreachable (adrese ulaşılamadı),\n"
        "not-a-page (web sayfası değil), not-responding (sayfa yanıt vermedi),\n"
        "error (hatanın iletisi standart hatada) ya da unfinished (çalışma bu adres\n"
        "bitmeden sona erdi). Alanlardaki ters eğik çizgi, sekme, satır sonu ve satır\n"
        "başı \\\\, \\t, \\n ve \\r olarak, öteki denetim karakterleri ile U+2028 ve\n"
        "U+2029 \\uXXXX olarak yazılır.\n"
        "\n"
        "Çıkış durumu (--start ya da --quit-when-done ile istenen çalışmada):\n"
        "  0  her adres denendi ve kendi sayfasıyla bitti\n"
        "  1  her adres denendi; bazıları \"Adres açılamadı\" sayfasıyla ya da\n"
        "     kendine ait bir hatayla bitti\n"
        "  2  seçenekler ya da adres listesi hatalı, ya da program root olarak\n"
        "     çalışmayı reddetti: çalışma başlamadı\n"
        "  3  çalışma, durum penceresi kapatılarak listesi bitmeden durduruldu\n"
        "  4  çalışma listesi bitmeden başka bir nedenle sona erdi (klasör yok, boyut\n"
        "     geçersiz, disk dolu, tarayıcı sürdüremedi, ana pencere kapatıldı,\n"
        "     program bir sinyalle sonlandırıldı)\n"
        "  5  aynı ekranda başka bir Sayfoto çalışması sürüyor\n"
        "\n"
        "Ekran gerekir (X11; Wayland masaüstünde XWayland). Ekransız bir makinede:\n"
        "  xvfb-run -a sayfoto --addresses liste.txt --folder resimler --start "
        "--quit-when-done\n"
        "Tarayıcı motoru root olarak sayfaları korumalı alanda (sandbox) tutamaz; program\n"
        "root olarak ancak QTWEBENGINE_DISABLE_SANDBOX=1 ile çalışır.\n");
    return text;
}

// The option's name with its dashes.
QString AsWritten(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The argument in which the parser found the unknown option `name`, as the
// user wrote it: "-display" rather than the "-d" the parser read in it.
QString ArgumentHolding(const QString& name, const QStringList& arguments) {
    // Starts after the program's name and stops at a bare "--", after which nothing is an option.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--")) {
            break;
        }
        const bool longOption = argument.startsWith(QStringLiteral("--"));
        if (longOption && (argument == QStringLiteral("--") + name ||
                           argument.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))) {
            // Drops a value given with the option, so "--colour=red" is reported as "--colour".
            return argument.section(QLatin1Char('='), 0, 0);
        }
        // The parser reads a single dash followed by several letters as that many short options.
        // For "-display" it reports "d", which is found at position 1, and the whole argument is
        // returned.
        if (!longOption && name.size() == 1 && argument.startsWith(QLatin1Char('-')) &&
            argument.indexOf(name, 1) > 0) {
            return argument;
        }
    }
    return AsWritten(name);
}

// Gives every command-line fault the same shape: the program's name, the problem and a pointer to
// the help.
EarlyExit BadCommandLine(const QString& problem) {
    return {ProgramName + QStringLiteral(": ") + problem +
                QStringLiteral(" (seçenekler için: sayfoto --help)\n"),
            CouldNotStart};
}

// QCommandLineParser says what is wrong only in English; the program says it
// in Turkish, naming the option.
EarlyExit WhatIsWrong(const QCommandLineParser& parser, const Options& options,
                      const QStringList& arguments) {
    // Only the first unknown option is named, so a user with several of them sees one message per
    // attempt. This test has to precede the others, since the last return assumes that every other
    // cause has been ruled out.
    if (!parser.unknownOptionNames().isEmpty()) {
        return BadCommandLine(QStringLiteral("bilinmeyen seçenek: ") +
                              ArgumentHolding(parser.unknownOptionNames().constFirst(), arguments));
    }
    // A switch given a value ("--start=1").
    for (const QCommandLineOption& option : options.All()) {
        if (!option.valueName().isEmpty()) {
            continue;
        }
        for (const QString& name : option.names()) {
            // The equals sign is part of what is searched for, so "--start" alone does not match
            // but "--start=1" does.
            const QString given = AsWritten(name) + QStringLiteral("=");
            for (const QString& argument : arguments) {
                if (argument.startsWith(given)) {
                    return BadCommandLine(AsWritten(name) +
                                          QStringLiteral(" seçeneği değer almaz"));
                }
            }
        }
    }
    // The only other fault: an option that takes a value came last, without one.
    return BadCommandLine(arguments.constLast() + QStringLiteral(" seçeneğinin değeri eksik"));
}

// Keeps "not given" apart from "given but empty": without the option the result is nullopt, while
// "--folder=" yields an empty string. When an option is repeated, the parser returns its last
// value.
std::optional<QString> ValueOf(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option)) {
        return std::nullopt;
    }
    return parser.value(option);
}

} // namespace

// Writes UTF-8 whatever the locale, and flushes so that the text is out before the caller ends the
// program. The status is returned so the caller can pass it straight on as the exit status.
int EarlyExit::Print() const {
    const QByteArray bytes = text.toUtf8();
    // Text that was asked for, such as the help, goes to standard output, where it can be piped; a
    // status other than 0 sends it to standard error.
    std::FILE* stream = status == 0 ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
    return status;
}

// Expects the program's name as the first argument, as ArgumentsOf leaves it.
std::variant<CommandLine, EarlyExit> ParseCommandLine(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(options.All());
    // Unlike process(), parse() reports a fault by its result instead of ending the program, which
    // leaves the wording and the exit to this code.
    if (!parser.parse(arguments)) {
        return WhatIsWrong(parser, options, arguments);
    }
    // Help wins over version when both are given, and both win over stray arguments. They do not
    // hide a fault found by the parser: "--help" with an unknown option is still an error.
    if (parser.isSet(options.help)) {
        return EarlyExit{HelpText(options), 0};
    }
    // SAYFOTO_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    if (parser.isSet(options.version)) {
        // The engine's version too: it decides which web features the pages find.
        return EarlyExit{QStringLiteral("Sayfoto " SAYFOTO_VERSION "\nTarayıcı motoru: ") +
                             EngineVersion() + QLatin1Char('\n'),
                         0};
    }
    // The program takes its addresses through an option, so a bare argument is refused rather than
    // ignored. This also catches whatever follows "--".
    if (!parser.positionalArguments().isEmpty()) {
        return BadCommandLine(QStringLiteral("beklenmeyen argüman: ") +
                              parser.positionalArguments().constFirst());
    }
    CommandLine commandLine;
    commandLine.addresses = ValueOf(parser, options.addresses);
    commandLine.folder = ValueOf(parser, options.folder);
    commandLine.width = ValueOf(parser, options.width);
    commandLine.height = ValueOf(parser, options.height);
    commandLine.start = parser.isSet(options.start);
    commandLine.quitWhenDone = parser.isSet(options.quitWhenDone);
    return commandLine;
}

// Needs no application object, so the arguments can be read before one is created. The bytes are
// decoded in the system's local encoding.
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}
