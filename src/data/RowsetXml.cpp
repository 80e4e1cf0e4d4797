#include "data/RowsetXml.h"

#include "data/RowSink.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>

namespace {

const QString kSchemaNs = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kDataTypeNs = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kRowsetNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kRowNs = QStringLiteral("#RowsetSchema");

// ---------------------------------------------------------------- writing

// Whether `name` can stand as an attribute name as it is. Names starting with "xml" are
// reserved (an "xmlns" one would even turn into a namespace declaration).
bool isPlainXmlName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive)) return false;
    const QList<uint> codePoints = name.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const bool start = c == U'_' || QChar::isLetter(c);
        const bool inner =
            start || QChar::isDigit(c) || QChar::isMark(c) || c == U'-' || c == U'.' || c == U'\u00B7';
        if (!(i == 0 ? start : inner)) return false;
    }
    return true;
}

// Appends `text` escaped for a single-quoted attribute. CR, LF and TAB go as character
// references, or a reader would normalise them to blanks. False for characters that XML 1.0
// cannot carry at all.
bool appendEscaped(QString& out, const QString& text, char16_t* bad) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                continue;
            case u'<':
                out += QLatin1String("&lt;");
                continue;
            case u'>':
                out += QLatin1String("&gt;");
                continue;
            case u'\'':
                out += QLatin1String("&apos;");
                continue;
            case u'"':
                out += QLatin1String("&quot;");
                continue;
            case u'\r':
                out += QLatin1String("&#xD;");
                continue;
            case u'\n':
                out += QLatin1String("&#xA;");
                continue;
            case u'\t':
                out += QLatin1String("&#x9;");
                continue;
            default:
                break;
        }
        const char16_t u = c.unicode();
        bool valid = u >= 0x20 && u != 0xFFFE && u != 0xFFFF;
        if (c.isHighSurrogate()) {
            valid = i + 1 < text.size() && text[i + 1].isLowSurrogate();
            if (valid) {
                out += c;
                out += text[++i];
                continue;
            }
        } else if (c.isLowSurrogate()) {
            valid = false;
        }
        if (!valid) {
            *bad = u;
            return false;
        }
        out += c;
    }
    return true;
}

QString attribute(const char* name, const QString& value) {
    return QStringLiteral(" %1='%2'").arg(QLatin1String(name), value);
}

QString dataTypeLine(const Field& f, int longestText) {
    QString line = QStringLiteral("\t\t\t<s:datatype");
    switch (f.type) {
        case FieldType::Text:
            line += attribute("dt:type", QStringLiteral("string"));
            if (f.definedSize > 0) {
                // A value longer than the field's size widens the declared size: the file
                // never holds a text its own schema says cannot be there.
                line += attribute("dt:maxLength", QString::number(qMax(f.definedSize, longestText)));
            } else {
                line += attribute("dt:maxLength", QStringLiteral("2147483647"));
                line += attribute("rs:long", QStringLiteral("true"));
            }
            break;
        case FieldType::Integer:
            line += QLatin1String(" dt:type='i8' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'");
            break;
        case FieldType::Decimal:
            line += QLatin1String(" dt:type='number' rs:dbtype='numeric' dt:maxLength='19'");
            line += attribute("rs:scale", QString::number(f.scale));
            line += attribute("rs:precision", QString::number(f.precision > 0 ? f.precision : 19));
            line += QLatin1String(" rs:fixedlength='true'");
            break;
    }
    if (!f.nullable) line += QLatin1String(" rs:maybenull='false'");
    line += QLatin1String("/>\n");
    return line;
}

std::optional<QByteArray> toXml(const RecordSet& rs, QString* error) {
    const QVector<Field>& fields = rs.fields();
    auto fail = [error](const QString& message) {
        if (error) *error = message;
        return std::nullopt;
    };
    char16_t bad = 0;
    auto badCharacter = [&](const QString& where) {
        return fail(QStringLiteral("cannot save %1: character U+%2 is not allowed in XML")
                        .arg(where)
                        .arg(uint(bad), 4, 16, QLatin1Char('0')));
    };

    // Names that are no XML names, or repeat an earlier one, go as c<index> with the real
    // name in rs:name, as ADO does.
    QStringList xmlNames;
    for (int i = 0; i < fields.size(); ++i) {
        const QString& name = fields[i].name;
        xmlNames << (isPlainXmlName(name) && !xmlNames.contains(name) ? name : QStringLiteral("c%1").arg(i));
    }

    const QVector<RecordSet::Row>& rows = rs.allRows();
    QVector<int> longest(fields.size(), 0);
    for (const RecordSet::Row& row : rows)
        for (int c = 0; c < fields.size() && c < row.size(); ++c)
            if (fields[c].type == FieldType::Text && fields[c].definedSize > 0 && !row[c].isNull())
                longest[c] = qMax(longest[c], int(row[c].toString().size()));

    QString out = QStringLiteral(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "\txmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        out += QStringLiteral("\t\t<s:AttributeType name='%1'").arg(xmlNames[i]);
        if (xmlNames[i] != f.name) {
            out += QLatin1String(" rs:name='");
            if (!appendEscaped(out, f.name, &bad)) return badCharacter(QStringLiteral("field %1").arg(i + 1));
            out += u'\'';
        }
        out += attribute("rs:number", QString::number(i + 1));
        if (f.nullable) out += QLatin1String(" rs:nullable='true'");
        out += QLatin1String(" rs:write='true'>\n");
        out += dataTypeLine(f, longest[i]);
        out += QLatin1String("\t\t</s:AttributeType>\n");
    }
    out += QLatin1String(
        "\t\t<s:extends type='rs:rowbase'/>\n"
        "\t</s:ElementType>\n"
        "</s:Schema>\n"
        "<rs:data>\n");

    for (int r = 0; r < rows.size(); ++r) {
        out += QLatin1String("\t<z:row");
        for (int c = 0; c < fields.size() && c < rows[r].size(); ++c) {
            const Value& v = rows[r][c];
            if (v.isNull()) continue;
            const Field& f = fields[c];
            bool ok = true;
            QString text;
            switch (f.type) {
                case FieldType::Text:
                    text = v.toString();
                    break;
                case FieldType::Integer:
                    text = QString::number(v.toInteger(&ok));
                    break;
                case FieldType::Decimal:
                    text = v.toDecimal(&ok).toString();
                    break;
            }
            if (!ok)
                return fail(
                    QStringLiteral("cannot save row %1: '%2' is not a valid value for the %3 field '%4'")
                        .arg(r + 1)
                        .arg(v.toString(),
                             f.type == FieldType::Integer ? QStringLiteral("integer")
                                                          : QStringLiteral("decimal"),
                             f.name));
            out += u' ';
            out += xmlNames[c];
            out += QLatin1String("='");
            if (!appendEscaped(out, text, &bad))
                return badCharacter(QStringLiteral("row %1, field '%2'").arg(r + 1).arg(f.name));
            out += u'\'';
        }
        out += QLatin1String("/>\n");
    }
    out += QLatin1String("</rs:data>\n</xml>\n");
    return out.toUtf8();
}

// ---------------------------------------------------------------- reading

struct SchemaField {
    Field field;
    QString xmlName;
    int number = 0;
    int order = 0;  // position in the document, for fields without rs:number
};

bool isTrue(QStringView v) {
    return v == u"true" || v == u"1";
}

FieldType typeOf(QStringView dtType) {
    static const QStringList integers = {QStringLiteral("i1"),  QStringLiteral("i2"),  QStringLiteral("i4"),
                                         QStringLiteral("i8"),  QStringLiteral("ui1"), QStringLiteral("ui2"),
                                         QStringLiteral("ui4"), QStringLiteral("ui8"), QStringLiteral("int")};
    static const QStringList decimals = {QStringLiteral("number"), QStringLiteral("fixed.14.4"),
                                         QStringLiteral("r4"), QStringLiteral("r8"), QStringLiteral("float")};
    if (integers.contains(dtType)) return FieldType::Integer;
    if (decimals.contains(dtType)) return FieldType::Decimal;
    return FieldType::Text;  // string, and the types this program keeps as text (dates, GUIDs)
}

// One pass of QXmlStreamReader over a row-set document: the schema becomes the fields,
// each z:row a row parsed by its field's type and handed to the sink. The first problem
// stops the read and is kept as the message.
class Reader {
public:
    Reader(QIODevice* device, RowSink& sink) : xml_(device), sink_(sink) {}

    bool read(QString* error) {
        if (!parseDocument() && error) *error = error_;
        return error_.isEmpty();
    }

private:
    bool parseDocument() {
        if (!xml_.readNextStartElement())
            return xml_.hasError() ? xmlError() : fail(QStringLiteral("the document is empty"));
        if (xml_.name() != u"xml" || !xml_.namespaceUri().isEmpty())
            return fail(QStringLiteral("not row-set XML: the root element is <%1>, not <xml>")
                            .arg(xml_.qualifiedName()));
        bool seenData = false;
        while (xml_.readNextStartElement()) {
            if (is(kSchemaNs, u"Schema")) {
                if (schemaRead_) return fail(QStringLiteral("more than one s:Schema"));
                if (!parseSchema()) return false;
            } else if (is(kRowsetNs, u"data")) {
                if (!schemaRead_) return fail(QStringLiteral("rs:data comes before the s:Schema"));
                if (seenData) return fail(QStringLiteral("more than one rs:data"));
                seenData = true;
                if (!parseData()) return false;
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (xml_.hasError()) return xmlError();
        if (!schemaRead_) return fail(QStringLiteral("no s:Schema"));
        if (!seenData) return fail(QStringLiteral("no rs:data"));
        return true;
    }

    bool parseSchema() {
        QVector<SchemaField> found;
        if (!parseAttributeTypes(found)) return false;
        std::stable_sort(found.begin(), found.end(), [](const SchemaField& a, const SchemaField& b) {
            // Fields without a number keep their place after the numbered ones.
            const int na = a.number > 0 ? a.number : INT_MAX;
            const int nb = b.number > 0 ? b.number : INT_MAX;
            return na != nb ? na < nb : a.order < b.order;
        });
        for (const SchemaField& sf : found) {
            if (columns_.contains(sf.xmlName))
                return fail(QStringLiteral("the schema defines '%1' twice").arg(sf.xmlName));
            columns_.insert(sf.xmlName, int(fields_.size()));
            fields_.append(sf.field);
        }
        schemaRead_ = true;
        return true;
    }

    // Attribute types stand inside s:ElementType, or at schema level next to it.
    bool parseAttributeTypes(QVector<SchemaField>& found) {
        while (xml_.readNextStartElement()) {
            if (is(kSchemaNs, u"ElementType")) {
                if (!parseAttributeTypes(found)) return false;
            } else if (is(kSchemaNs, u"AttributeType")) {
                if (!parseAttributeType(found)) return false;
            } else {
                xml_.skipCurrentElement();
            }
        }
        return !xml_.hasError() || xmlError();
    }

    bool parseAttributeType(QVector<SchemaField>& found) {
        const QXmlStreamAttributes a = xml_.attributes();
        SchemaField sf;
        sf.order = int(found.size());
        sf.xmlName = a.value(QString(), QStringLiteral("name")).toString();
        if (sf.xmlName.isEmpty()) return fail(QStringLiteral("an s:AttributeType has no name"));
        sf.field.name = a.hasAttribute(kRowsetNs, QStringLiteral("name"))
                            ? a.value(kRowsetNs, QStringLiteral("name")).toString()
                            : sf.xmlName;
        sf.number = a.value(kRowsetNs, QStringLiteral("number")).toInt();
        sf.field.nullable = isTrue(a.value(kRowsetNs, QStringLiteral("nullable")));

        while (xml_.readNextStartElement()) {
            if (!is(kSchemaNs, u"datatype")) {
                xml_.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes d = xml_.attributes();
            Field& f = sf.field;
            f.type = typeOf(d.value(kDataTypeNs, QStringLiteral("type")));
            const int maxLength = d.value(kDataTypeNs, QStringLiteral("maxLength")).toInt();
            f.precision = d.value(kRowsetNs, QStringLiteral("precision")).toInt();
            f.scale = qBound(0, d.value(kRowsetNs, QStringLiteral("scale")).toInt(), int(Decimal::kMaxScale));
            switch (f.type) {
                case FieldType::Text:
                    f.definedSize = isTrue(d.value(kRowsetNs, QStringLiteral("long"))) ? 0 : maxLength;
                    break;
                case FieldType::Integer:
                    f.definedSize = maxLength;
                    break;
                case FieldType::Decimal:
                    f.definedSize = f.precision;
                    break;
            }
            xml_.skipCurrentElement();
        }
        if (xml_.hasError()) return xmlError();
        found.append(sf);
        return true;
    }

    bool parseData() {
        sink_.beginSet(fields_, QVector<RowSink::Judged>(fields_.size(), RowSink::Judged::Declared));
        if (!parseRows()) return false;
        sink_.endSet();
        return true;
    }

    bool parseRows() {
        while (xml_.readNextStartElement()) {
            if (is(kRowNs, u"row")) {
                if (!parseRow()) return false;
            } else if (is(kRowsetNs, u"insert")) {
                // Rows added and not yet sent to a database: for us they are rows like any other.
                while (xml_.readNextStartElement()) {
                    if (!is(kRowNs, u"row")) return unexpected(QStringLiteral("rs:insert"));
                    if (!parseRow()) return false;
                }
            } else {
                return unexpected(QStringLiteral("rs:data"));
            }
        }
        return !xml_.hasError() || xmlError();
    }

    bool parseRow() {
        ++rowNumber_;
        RecordSet::Row row(fields_.size());
        const QXmlStreamAttributes attributes = xml_.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            const auto it = columns_.constFind(a.namespaceUri().isEmpty() ? a.name().toString() : QString());
            if (it == columns_.constEnd())
                return fail(QStringLiteral("row %1 has the attribute '%2', which the schema does not define")
                                .arg(rowNumber_)
                                .arg(a.qualifiedName()));
            const Field& f = fields_[*it];
            const QString text = a.value().toString();
            bool ok = true;
            switch (f.type) {
                case FieldType::Text:
                    row[*it] = Value(text);
                    break;
                case FieldType::Integer:
                    row[*it] = Value(Value(text).toInteger(&ok));
                    break;
                case FieldType::Decimal:
                    row[*it] = Value(Value(text).toDecimal(&ok));
                    break;
            }
            if (!ok)
                return fail(QStringLiteral("row %1: '%2' is not a number (field '%3')")
                                .arg(rowNumber_)
                                .arg(text, f.name));
        }
        if (!sink_.row(std::move(row))) return fail(QStringLiteral("reading stopped at row %1").arg(rowNumber_));
        xml_.skipCurrentElement();
        return !xml_.hasError() || xmlError();
    }

    bool is(const QString& ns, QStringView name) const {
        return xml_.namespaceUri() == ns && xml_.name() == name;
    }

    bool unexpected(const QString& parent) {
        return fail(QStringLiteral("unexpected element <%1> in %2").arg(xml_.qualifiedName(), parent));
    }

    bool xmlError() {
        return fail(QStringLiteral("not well-formed XML at line %1, column %2: %3")
                        .arg(xml_.lineNumber())
                        .arg(xml_.columnNumber())
                        .arg(xml_.errorString()));
    }

    bool fail(const QString& message) {
        if (error_.isEmpty()) error_ = message;
        return false;
    }

    QXmlStreamReader xml_;
    RowSink& sink_;
    QVector<Field> fields_;
    QHash<QString, int> columns_;  // attribute name in the rows -> field index
    bool schemaRead_ = false;
    int rowNumber_ = 0;
    QString error_;
};

// Keeps the rows of a document in a RecordSet.
class RecordSetLoader : public RowSink {
public:
    RecordSet rows;
    void beginSet(const QVector<Field>& fields, const QVector<Judged>&) override {
        for (const Field& f : fields) rows.appendField(f);
    }
    bool row(RecordSet::Row&& row) override {
        rows.appendRow(std::move(row));
        return true;
    }
    void endSet() override { rows.finishLoading(); }
};

}  // namespace

bool RowsetXml::save(const RecordSet& rs, QIODevice* device, QString* error) {
    const std::optional<QByteArray> bytes = toXml(rs, error);
    if (!bytes) return false;
    if (device->write(*bytes) != bytes->size()) {
        if (error) *error = QStringLiteral("cannot write the row-set XML: %1").arg(device->errorString());
        return false;
    }
    return true;
}

std::optional<RecordSet> RowsetXml::load(QIODevice* device, QString* error) {
    RecordSetLoader loader;
    if (!read(device, loader, error)) return std::nullopt;
    return std::move(loader.rows);
}

bool RowsetXml::read(QIODevice* device, RowSink& sink, QString* error) { return Reader(device, sink).read(error); }

bool RowsetXml::saveFile(const RecordSet& rs, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    QString message;
    if (!save(rs, &file, &message)) {
        file.cancelWriting();
        if (error) *error = QStringLiteral("%1: %2").arg(path, message);
        return false;
    }
    // The save file does not notice when its last buffered bytes fail to reach the disk on
    // commit: they are written out and checked first.
    if (!file.flush() || !file.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<RecordSet> RowsetXml::loadFile(const QString& path, QString* error) {
    RecordSetLoader loader;
    if (!readFile(path, loader, error)) return std::nullopt;
    return std::move(loader.rows);
}

bool RowsetXml::readFile(const QString& path, RowSink& sink, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QString message;
    if (read(&file, sink, &message)) return true;
    if (error) *error = QStringLiteral("%1: %2").arg(path, message);
    return false;
}
