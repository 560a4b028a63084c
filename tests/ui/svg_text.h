// The words of an SVG drawing, as a reader of the picture sees them. Qt's
// writer splits one drawn text into a <text> element per run of a script
// (Latin, Cyrillic), so the runs are joined back in the file's order.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace zevlon::test {

inline QString SvgText(const QByteArray& svg) {
    QString text;
    QXmlStreamReader reader(svg);
    bool inText = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"text") inText = true;
        if (reader.isEndElement() && reader.name() == u"text") inText = false;
        if (inText && reader.isCharacters()) text += reader.text();
    }
    return text;
}

}  // namespace zevlon::test
