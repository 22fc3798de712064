/*
 * Supplies the fixed wording of the About page. The marquee, the link's caption and the link's
 * address are put together from one host name, so a change to it reaches all three, and the
 * marquee takes its closing words from the slogan's own function. The strings they share are set
 * up at program start in an order not fixed across source files, so no other file's static
 * initialiser may call the functions that use them.
 */
#include "about/AboutTexts.h"

#include <QStringList>

namespace {

// The maker's board lives on a reserved example host, so no real site or
// person is named.
const QString BoardHost = QStringLiteral("bbs.example");
const QString BoardName = QStringLiteral("Kuzey Yıldızı");
// A blank stretch that travels with the marquee's text and separates one pass from the next. The
// scrolling label adds at least one space of its own after it.
constexpr int MarqueeTrailingSpaces = 92;

} // namespace

// A longer slogan lengthens the marquee too, and has to be checked against Label14's fixed box,
// where the text does not wrap.
QString AboutSlogan() {
    return QStringLiteral("Türkiye'nin en iyi BBS'si!");
}

QString AboutCredit() {
    return QStringLiteral("[Programlayan: Jilt]");
}

// Before the spaces there are 11 + 3 + 13 + 5 + 26 = 58 characters, and 92 spaces make 150. With
// the label's own padding the cycle is at least 151 ticks, about 7.5 seconds at 50 ms a tick.
QString AboutMarqueeText() {
    return BoardHost + QStringLiteral(" - ") + BoardName + QStringLiteral(" BBS ") + AboutSlogan() +
           QString(MarqueeTrailingSpaces, QLatin1Char(' '));
}

QString AboutLinkCaption() {
    return BoardHost;
}

// Built from the same host as the caption, so what the link shows and what it opens stay in step.
QString AboutLinkUrl() {
    return QStringLiteral("http://") + BoardHost + QLatin1Char('/');
}

// Each list entry is one line of the memo. Neighbouring literals without a comma between them form
// a single entry, so a lost comma silently merges two lines. The page sets the result as plain
// text, which is why the HTML sample at the end appears as written.
QString AboutHelpText() {
    static const QStringList lines = {
        QStringLiteral("Program Hakkında:"),
        QString(),
        QStringLiteral("\tBu program, adını verdiğiniz web sayfalarının fotoğrafını çeker ve "
                       "onları istediğiniz boyutta küçük resimler olarak"),
        QStringLiteral("kaydeder. Asıl özelliği, adres listesindeki bütün adresleri sırayla "
                       "dolaşıp her birini thumbnail olarak kaydetmesidir."),
        QString(),
        QStringLiteral("\tProgram ücretsizdir; dilediğiniz gibi kullanabilir ve başkalarına "
                       "verebilirsiniz. Daha çok webmasterlar için"),
        QStringLiteral("hazırlanmıştır. Her sayfanın fotoğrafını tam ekran modunda çektiği için "
                       "çalışma sırasında başka programların öne"),
        QStringLiteral("gelmesini engelleyin; en iyisi, program çalışırken bilgisayarı hiç "
                       "kullanmamanızdır."),
        QString(),
        QString(),
        QStringLiteral("Kullanımı:"),
        QString(),
        QStringLiteral("\tProgramın kullanımı çok kolaydır."),
        QString(),
        QStringLiteral("\t1- \"Sayfoto\" başlıklı sekmedeki adres kutusuna adresleri yapıştırın; "
                       "her satıra bir adres (URL) yazılmalı."),
        QStringLiteral("\t2- Thumbnail resimlerin kaydedileceği klasörü belirtin (bir klasör "
                       "belirtmezseniz resimler programın"),
        QStringLiteral("                 kendi klasörüne kaydedilir)."),
        QStringLiteral("\t3- Thumbnail boyutunu piksel olarak girin."),
        QStringLiteral("\t4- \"Başla\" düğmesine basın."),
        QString(),
        QStringLiteral("\tProgram tam ekran moduna geçer ve kendini en üstteki pencere yapar; "
                       "böylece sayfanın fotoğrafı çekilirken"),
        QStringLiteral("hiçbir pencere önüne gelemez. Programı bilgisayarı kullanmadığınız bir "
                       "zamanda çalıştırın. İşlem, Internet"),
        QStringLiteral("bağlantınızın izin verdiği kadar çabuk biter."),
        QString(),
        QStringLiteral("Önemli Not:"),
        QString(),
        QStringLiteral("Tarayıcınızın seçeneklerinde (Araçlar > Internet Seçenekleri > Gelişmiş > "
                       "Gözatma) komut dosyası"),
        QStringLiteral("hata ayıklamasını kapatın. Ancak bu tek başına yetmez: ilk komut dosyası "
                       "hatasında tarayıcı,"),
        QStringLiteral("bundan sonraki komut dosyası hatalarının atlanıp atlanmayacağını soran bir "
                       "uyarı penceresi"),
        QStringLiteral("gösterir. O penceredeki onay kutusunun işaretini kaldırmanız ve uyarıyı "
                       "\"Evet\" düğmesiyle"),
        QStringLiteral("onaylamanız gerekir."),
        QString(),
        QStringLiteral("Hocam, komut dosyası hata ayıklamasını kapattıktan sonra ikinci "
                       "uyarıdaki işareti de"),
        QStringLiteral("aşağıdaki kodla kaldırabilirsin."),
        QStringLiteral("Aslında bunu programın içinde kodla da yapabilirdim,"),
        QStringLiteral("ama açıkçası hiç uğraşmadım :)"),
        QString(),
        QStringLiteral("<html><head><script>function gonder() { document.forms[0].submit(); }"
                       "</script></head>"),
        QStringLiteral("<body onload=\"gonder()\"><form method=\"post\" action=\"\">"
                       "<input type=\"submit\" value=\"Tamam\"></form>"),
        QStringLiteral("</body></html>"),
    };
    // Joining puts line breaks only between entries: 40 entries give 39 breaks and no empty line
    // at the end.
    return lines.join(QLatin1Char('\n'));
}
