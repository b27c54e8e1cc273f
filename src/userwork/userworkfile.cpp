#include "userwork/userworkfile.h"

#include "textdb/wordid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zep {

namespace {

QString kindName(UserWorkItem::Kind kind)
{
    switch (kind) {
    case UserWorkItem::Rendering:
        return QStringLiteral("rendering");
    case UserWorkItem::VerseNote:
        return QStringLiteral("verse-note");
    case UserWorkItem::StrongNote:
        return QStringLiteral("strong-note");
    case UserWorkItem::Bookmark:
        return QStringLiteral("bookmark");
    case UserWorkItem::Links:
        return QStringLiteral("links");
    }
    return {};
}

std::optional<UserWorkItem::Kind> kindOf(const QString &name)
{
    for (UserWorkItem::Kind k :
         {UserWorkItem::Rendering, UserWorkItem::VerseNote, UserWorkItem::StrongNote,
          UserWorkItem::Bookmark, UserWorkItem::Links})
        if (kindName(k) == name)
            return k;
    return std::nullopt;
}

bool isStrongLabel(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[GH][1-9][0-9]{0,4}$"));
    return pattern.match(text).hasMatch();
}

// Reads one item line; an empty result names what is wrong.
QString readItem(const QJsonObject &o, UserWorkItem &item)
{
    auto str = [&o](const char *key, QString &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString())
            return false;
        out = v.toString().normalized(QString::NormalizationForm_C);
        return true;
    };
    auto name = [&](const char *key, QString &out) { return str(key, out) && isUserWorkName(out); };
    auto verse = [&] {
        QString text;
        const std::optional<UserWorkVerse> v =
            str("verse", text) ? UserWorkVerse::parse(text) : std::nullopt;
        if (v)
            item.verse = *v;
        return v.has_value();
    };
    QString kind;
    if (!str("kind", kind))
        return QStringLiteral("an item without a \"kind\"");
    const std::optional<UserWorkItem::Kind> k = kindOf(kind);
    if (!k)
        return QStringLiteral("unknown kind \"%1\"").arg(kind.left(40));
    item.kind = *k;
    switch (item.kind) {
    case UserWorkItem::Rendering: {
        if (!name("text", item.text))
            return QStringLiteral("a rendering needs a plain \"text\" name");
        if (!name("row", item.row))
            return QStringLiteral("a rendering needs a plain \"row\" name");
        if (!str("word", item.word) || !WordId::parse(item.word))
            return QStringLiteral("a rendering needs a \"word\" id such as JHN.1.1.5:λογος");
        const QJsonValue r = o.value(QLatin1String("rendering"));
        if (r.isString())
            item.rendering = r.toString().normalized(QString::NormalizationForm_C);
        else if (!r.isNull())
            return QStringLiteral("\"rendering\" must be a text or null");
        return {};
    }
    case UserWorkItem::VerseNote:
    case UserWorkItem::Bookmark: {
        if (!verse())
            return QStringLiteral("\"verse\" must read like JHN.1.1");
        if (item.kind == UserWorkItem::Bookmark)
            return {};
        if (!name("source", item.source))
            return QStringLiteral("a verse note needs a plain \"source\" name");
        if (!str("note", item.note))
            return QStringLiteral("a verse note needs a \"note\" text");
        return {};
    }
    case UserWorkItem::Links: {
        if (!name("translation", item.translation))
            return QStringLiteral("links need a plain \"translation\" name");
        if (!name("text", item.text))
            return QStringLiteral("links need a plain \"text\" name");
        if (!verse())
            return QStringLiteral("\"verse\" must read like JHN.1.1");
        const QJsonValue links = o.value(QLatin1String("links"));
        if (!links.isArray())
            return QStringLiteral("\"links\" must be a list");
        for (const QJsonValue &l : links.toArray()) {
            const QJsonObject lo = l.toObject();
            if (!l.isObject() || !lo.value(QLatin1String("spans")).isArray() ||
                !lo.value(QLatin1String("words")).isArray())
                return QStringLiteral("each link needs \"spans\" and \"words\" lists");
            UserWorkLink link;
            for (const QJsonValue &sv : lo.value(QLatin1String("spans")).toArray()) {
                const QJsonArray a = sv.toArray();
                if (!sv.isArray() || a.size() != 3 || !a[0].isDouble() || !a[1].isDouble() ||
                    !a[2].isString() || a[0].toInt() < 1 || a[1].toInt() < 1 ||
                    a[0].toInt() > 32767 || a[1].toInt() > 32767)
                    return QStringLiteral("a span is [start, length, \"text\"]");
                link.spans << UserWorkSpan{a[0].toInt(), a[1].toInt(), a[2].toString()};
            }
            for (const QJsonValue &wv : lo.value(QLatin1String("words")).toArray()) {
                if (!wv.isString() || !WordId::parse(wv.toString()))
                    return QStringLiteral(
                        "a linked word must be a word id such as JHN.1.1.5:λογος");
                link.words << wv.toString().normalized(QString::NormalizationForm_C);
            }
            item.links << link;
        }
        return {};
    }
    case UserWorkItem::StrongNote:
        if (!name("source", item.source))
            return QStringLiteral("a Strong note needs a plain \"source\" name");
        if (!str("strong", item.strong) || !isStrongLabel(item.strong))
            return QStringLiteral("\"strong\" must read like G3056 or H430");
        if (!str("note", item.note))
            return QStringLiteral("a Strong note needs a \"note\" text");
        return {};
    }
    return QStringLiteral("unknown kind");
}

QJsonObject itemObject(const UserWorkItem &item)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kindName(item.kind));
    switch (item.kind) {
    case UserWorkItem::Rendering:
        o.insert(QStringLiteral("text"), item.text);
        o.insert(QStringLiteral("row"), item.row);
        o.insert(QStringLiteral("word"), item.word);
        o.insert(QStringLiteral("rendering"),
                 item.rendering ? QJsonValue(*item.rendering) : QJsonValue(QJsonValue::Null));
        break;
    case UserWorkItem::VerseNote:
        o.insert(QStringLiteral("source"), item.source);
        o.insert(QStringLiteral("verse"), item.verse.toString());
        o.insert(QStringLiteral("note"), item.note);
        break;
    case UserWorkItem::StrongNote:
        o.insert(QStringLiteral("source"), item.source);
        o.insert(QStringLiteral("strong"), item.strong);
        o.insert(QStringLiteral("note"), item.note);
        break;
    case UserWorkItem::Bookmark:
        o.insert(QStringLiteral("verse"), item.verse.toString());
        break;
    case UserWorkItem::Links: {
        o.insert(QStringLiteral("translation"), item.translation);
        o.insert(QStringLiteral("text"), item.text);
        o.insert(QStringLiteral("verse"), item.verse.toString());
        QJsonArray links;
        for (const UserWorkLink &link : item.links) {
            QJsonArray spans;
            for (const UserWorkSpan &span : link.spans)
                spans.append(QJsonArray{span.start, span.length, span.text});
            QJsonObject lo;
            lo.insert(QStringLiteral("spans"), spans);
            lo.insert(QStringLiteral("words"), QJsonArray::fromStringList(link.words));
            links.append(lo);
        }
        o.insert(QStringLiteral("links"), links);
        break;
    }
    }
    return o;
}

} // namespace

QString UserWorkVerse::toString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(book).arg(chapter).arg(verse);
    if (suffix != ' ')
        text += QLatin1Char(suffix);
    return text;
}

std::optional<UserWorkVerse> UserWorkVerse::parse(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Z0-9]{3})\\.([0-9]{1,3})\\.([0-9]{1,4})([a-z]?)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    UserWorkVerse v;
    v.book = m.captured(1);
    v.chapter = m.captured(2).toInt();
    v.verse = m.captured(3).toInt();
    v.suffix = m.captured(4).isEmpty() ? ' ' : m.captured(4).at(0).toLatin1();
    if (v.chapter < 1 || v.chapter > 255)
        return std::nullopt;
    return v;
}

bool isUserWorkName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_+() -][A-Za-z0-9_+(). -]{0,63}$"));
    return pattern.match(name).hasMatch() && name.trimmed() == name;
}

QByteArray encodeUserWork(const QList<UserWorkItem> &items)
{
    QJsonObject header;
    header.insert(QStringLiteral("format"), QLatin1String(kUserWorkFormat));
    header.insert(QStringLiteral("version"), kUserWorkVersion);
    header.insert(QStringLiteral("items"), int(items.size()));
    QByteArray out = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n';
    for (const UserWorkItem &item : items)
        out += QJsonDocument(itemObject(item)).toJson(QJsonDocument::Compact) + '\n';
    return out;
}

std::optional<QList<UserWorkItem>> decodeUserWork(const QByteArray &bytes, QString *error)
{
    auto fail = [error](int line, const QString &why) {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxUserWorkFile)
        return fail(0, QStringLiteral("the file is larger than %1 MB").arg(kMaxUserWorkFile >> 20));
    QList<UserWorkItem> items;
    qsizetype at = 0;
    int line = 0;
    bool header = false;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        ++line;
        QByteArray text = bytes.mid(at, end - at);
        at = end + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.size() > kMaxUserWorkLine)
            return fail(line, QStringLiteral("longer than %1 bytes").arg(kMaxUserWorkLine));
        if (text.trimmed().isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return fail(line, header ? QStringLiteral("not a JSON object")
                                     : QStringLiteral("not a user-work file (no JSON header)"));
        const QJsonObject o = doc.object();
        if (!header) {
            if (o.value(QLatin1String("format")).toString() != QLatin1String(kUserWorkFormat))
                return fail(line, QStringLiteral("not a user-work file (the header names no "
                                                 "format \"%1\")")
                                      .arg(QLatin1String(kUserWorkFormat)));
            const QJsonValue v = o.value(QLatin1String("version"));
            if (!v.isDouble() || v.toDouble() != kUserWorkVersion)
                return fail(line, QStringLiteral("version %1 of the format; this program reads "
                                                 "version %2")
                                      .arg(v.isDouble() ? QString::number(v.toDouble())
                                                        : QStringLiteral("?"))
                                      .arg(kUserWorkVersion));
            header = true;
            continue;
        }
        UserWorkItem item;
        item.line = line;
        const QString why = readItem(o, item);
        if (!why.isEmpty())
            return fail(line, why);
        items << item;
    }
    if (!header)
        return fail(0, QStringLiteral("the file is empty"));
    return items;
}

} // namespace zep
