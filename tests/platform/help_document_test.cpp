/*
 * Reads the help pages from the build tree and checks with regular expressions that they hold no
 * script and that their links land. ReadPage gives a page's text; Captures draws from it first the
 * href values, then, from the text a link points to, the name values its anchor must be among.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The help as the build tree holds it, where the viewer finds it when run from there.
const QString HelpFolder = QStringLiteral(VORTILUX_TEST_HELP_DIR);

QString ReadPage(const QString& name) {
    QFile file(QDir(HelpFolder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened and an empty one look alike to the test, which asserts that
        // the text is not empty.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The pattern needs a capture group: the list holds the first group's text, not the whole match.
QStringList Captures(const QString& text, const QString& pattern) {
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        found << it.next().captured(1);
    }
    return found;
}

TEST(HelpDocument, PagesAreSelfContainedAndEveryLinkLands) {
    const QStringList pages = {QStringLiteral("vorthelp.html"), QStringLiteral("using-help.html"),
                               QStringLiteral("finding-your-way-back.html")};
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString text = ReadPage(page);
        ASSERT_FALSE(text.isEmpty()) << "missing from " << HelpFolder.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
        const QStringList links = Captures(text, QStringLiteral("href=\"([^\"]*)\""));
        EXPECT_FALSE(links.isEmpty());
        for (const QString& link : links) {
            SCOPED_TRACE(link.toStdString());
            EXPECT_FALSE(link.contains(QLatin1Char(':'))) << "links stay inside the document";
            // For example, a.html#top gives a.html and top, while a bare #top gives an empty
            // target, which stands for the page being read.
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString targetText = target.isEmpty() ? text : ReadPage(target);
            ASSERT_FALSE(targetText.isEmpty());
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(
                    Captures(targetText, QStringLiteral("name=\"([^\"]*)\"")).contains(anchor));
            }
        }
    }
}

} // namespace
