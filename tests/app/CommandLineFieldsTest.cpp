// What the command line puts into the main window, seen through the window's
// own controls as found by their names.
#include "app/AddressFile.h"
#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/Unit1.h"
#include "common/AddressList.h"
#include "status/Unit2.h"

#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program's start-up from `arguments` on: the list read, the fields
// filled, the window shown, Start pressed if asked.
class StartedWith {
public:
    explicit StartedWith(const QStringList& arguments) {
        const auto parsed = ParseCommandLine(QStringList{QStringLiteral("sayfoto")} + arguments);
        // Throws std::bad_variant_access if the arguments do not parse to a command line, so this
        // helper suits accepted arguments only.
        const CommandLine& commandLine = std::get<CommandLine>(parsed);
        // Stays without a value when no list is named, which is a different state from a list that
        // was read and is empty.
        std::optional<QString> addresses;
        if (commandLine.addresses) {
            addresses = ReadAddressFile(*commandLine.addresses);
        }
        run_ = std::make_unique<CommandLineRun>(form1, commandLine, addresses);
        form1.show();
        run_->StartIfAsked();
    }

    // findChild matches the class as well as the object name and searches nested children, so a
    // control of another class under the same name counts as not found.
    template <typename Widget> Widget& Control(const char* name) {
        auto* widget = form1.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // form1 is built on form2, so form2 must be declared first. Destruction runs the other way:
    // run_, which was built on form1, goes first, then form1, then form2.
    TForm2 form2;
    TForm1 form1{form2};

private:
    std::unique_ptr<CommandLineRun> run_;
};

// The file is opened without text mode, so line ends and a byte order mark reach the disk as
// given. It is closed when the function returns, so the caller can read all of it. The path is
// good only while the folder object lives, as QTemporaryDir removes its folder at the end.
QString WriteList(const QTemporaryDir& folder, const QByteArray& text) {
    QString path = folder.filePath(QStringLiteral("liste.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(text), text.size());
    return path;
}

TEST(CommandLineFields, WithoutOptionsTheWindowIsAsAlways) {
    StartedWith program({});
    EXPECT_EQ(AddressCount(program.Control<QPlainTextEdit>("Memo1")), 47);
    EXPECT_EQ(program.Control<QLineEdit>("Edit1").text(), "200");
    EXPECT_EQ(program.Control<QLineEdit>("Edit2").text(), "150");
    EXPECT_EQ(program.Control<QLineEdit>("Edit3").text(), "");
    // Runs the event loop for a while, so that a start queued for later would have time to show
    // itself.
    QTest::qWait(300);
    EXPECT_FALSE(program.form2.isVisible()) << "nothing starts by itself";
    EXPECT_EQ(program.Control<QTabWidget>("PageControl1").currentIndex(), 2);
}

TEST(CommandLineFields, TheFolderAndTheSizeAsTyped) {
    // None of these values is a tidy one: the folder is relative, "abc" is no number and "0090"
    // has leading zeros. Each must reach its field unchanged, neither rejected nor normalised on
    // the way.
    StartedWith program({"--folder", "çıktı/resimler", "--width", "abc", "--height", "0090"});
    EXPECT_EQ(program.Control<QLineEdit>("Edit3").text(), "çıktı/resimler");
    EXPECT_EQ(program.Control<QLineEdit>("Edit1").text(), "abc");
    EXPECT_EQ(program.Control<QLineEdit>("Edit2").text(), "0090");
    EXPECT_FALSE(program.Control<QLineEdit>("Edit3").isEnabled())
        << "still filled only by the folder chooser in the window";
}

struct ListCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // characters that GoogleTest allows there.
    const char* name;
    QByteArray file;
    QStringList addresses; // as the editor holds them, line by line
};

class PastedList : public ::testing::TestWithParam<ListCase> {};

// The list goes in as a paste does: the editor's rules for line breaks, blank
// lines and long lines, and the count in the group's caption.
TEST_P(PastedList, FillsTheEditorAsAPasteDoes) {
    // Declared before the program, so the list file outlives the window that was filled from it.
    QTemporaryDir folder;
    StartedWith program({"--addresses", WriteList(folder, GetParam().file)});
    const auto& editor = program.Control<QPlainTextEdit>("Memo1");
    QStringList addresses;
    for (int i = 0; i < AddressCount(editor); ++i) {
        addresses << AddressAt(editor, i);
    }
    // Comparing whole lists checks the count along with the contents, so a stray empty address at
    // the end would fail.
    EXPECT_EQ(addresses, GetParam().addresses);
    // The expected number comes from the case, not from the editor: three addresses give "Adresler
    // - 3 adet."
    EXPECT_EQ(program.Control<QGroupBox>("GroupBox2").title(),
              QStringLiteral("Adresler - %1 adet.").arg(GetParam().addresses.size()));
}

// 17 characters of address and 400 of filling make one line of 417.
const QByteArray LongAddress = "http://a.example/" + QByteArray(400, 'x');

// A line break at the end adds no address, so three ended lines give three, while a blank line in
// the middle counts as an empty one. In the byte order mark's literal, the "h" that follows is no
// hexadecimal digit and so ends the last escape; a letter from a to f there would be read as part
// of it.
INSTANTIATE_TEST_SUITE_P(CommandLine, PastedList,
                         ::testing::Values(ListCase{"ThreeLines",
                                                    "http://a/\nhttp://b/\nhttp://c/\n",
                                                    {"http://a/", "http://b/", "http://c/"}},
                                           ListCase{"WindowsLineEndsAndAByteOrderMark",
                                                    "\xEF\xBB\xBFhttp://a/\r\nhttp://ç/\r\n",
                                                    {"http://a/", "http://ç/"}},
                                           ListCase{"ABlankLineInTheMiddleCounts",
                                                    "http://a/\n\nhttp://b/",
                                                    {"http://a/", "", "http://b/"}},
                                           ListCase{"ALongLineIsOneAddress",
                                                    LongAddress + "\n",
                                                    {QString::fromLatin1(LongAddress)}}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

// --start alone presses Start once the window is shown; a person is there,
// so the boxes show as always.
TEST(CommandLineFields, StartAlonePressesStartAndShowsTheBoxes) {
    TestHttpServer server;
    server.ServeHtml(QStringLiteral("/red"),
                     "<html><body style='margin:0;background:#ff0000'></body></html>");
    QTemporaryDir folder;
    // Kept apart from the list's folder, so that liste.txt does not add to the count of files at
    // the end.
    QTemporaryDir output;
    // Stands ready before the program starts, since Start is pressed within the constructor below.
    MessageBoxWatcher messages;
    StartedWith program({"--addresses",
                         WriteList(folder, server.Url(QStringLiteral("/red")).toUtf8()), "--folder",
                         output.path(), "--start"});
    ASSERT_TRUE(WaitUntil([&] { return program.form2.isVisible(); }, 10000));
    // The untouched window stands on tab 2, so tab 1 shows that the start changed the page.
    EXPECT_EQ(program.Control<QTabWidget>("PageControl1").currentIndex(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !messages.Texts.isEmpty(); }, 60000));
    // Compares the whole list, so a second box seen by then, such as an error, would fail the test
    // as well.
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    // One address in the list gives one file in the output folder.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
