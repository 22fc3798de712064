// Reading the address list from the editor.
#include "common/AddressList.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

struct AddressListCase {
    const char* name;
    QString text;
    int count;
    std::vector<QString> addresses; // read by index, past the end included
};

const AddressListCase AddressListCases[] = {
    {"Empty", "", 0, {""}},
    {"ThreeLines", "http://a\nhttp://b\nhttp://c", 3, {"http://a", "http://b", "http://c", ""}},
    {"TrailingNewlineDoesNotCount", "http://a\nhttp://b\n", 2, {"http://a", "http://b", ""}},
    {"EmptyMiddleLineCounts", "http://a\n\nhttp://c", 3, {"http://a", "", "http://c", ""}},
    {"TwoTrailingNewlinesCountOneEmptyLine", "http://a\n\n", 2, {"http://a", "", ""}},
    {"SpacesAreKept", "  http://a  ", 1, {"  http://a  ", ""}},
};

class AddressList : public ::testing::TestWithParam<AddressListCase> {};

TEST_P(AddressList, CountsAndReadsLinesByIndex) {
    QPlainTextEdit editor;
    editor.setPlainText(GetParam().text);
    EXPECT_EQ(AddressCount(editor), GetParam().count);
    for (std::size_t i = 0; i < GetParam().addresses.size(); ++i) {
        EXPECT_EQ(AddressAt(editor, static_cast<int>(i)), GetParam().addresses[i]) << i;
    }
    // A null QString compares equal to an empty one, so this accepts either.
    EXPECT_EQ(AddressAt(editor, -1), QString());
}

INSTANTIATE_TEST_SUITE_P(Texts, AddressList, ::testing::ValuesIn(AddressListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddressListWrapping, AWrappedLongAddressIsOneAddress) {
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor.resize(200, 200);
    // The address is 20 + 300 = 320 characters without a space, far too long for a 200-pixel
    // editor, so it has to break inside the word.
    const QString longAddress = "http://example.test/" + QString(300, QLatin1Char('x'));
    editor.setPlainText(longAddress + "\nhttp://b");
    // Showing the editor and running the pending events gets the text laid out at its real width,
    // which the line count below depends on.
    editor.show();
    QCoreApplication::processEvents();
    // Without a wrapped first line the checks below would prove nothing, so the test stops here.
    ASSERT_GT(editor.document()->firstBlock().layout()->lineCount(), 1) << "the line must wrap";

    EXPECT_EQ(AddressCount(editor), 2);
    EXPECT_EQ(AddressAt(editor, 0), longAddress);
    EXPECT_EQ(AddressAt(editor, 1), "http://b");
}

} // namespace
