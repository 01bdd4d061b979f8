#include "Models/AppReference.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

QString AppReference::versionLabel() const {
    if (version && build && !CanonicalString::equal(*version, *build))
        return *version + u" (" + *build + u')';
    if (version)
        return *version;
    if (build)
        return *build;
    return QStringLiteral("\u2014");
}

AppReference AppReference::fromJson(const JSONReader& reader) {
    return {
        reader.string(QStringLiteral("path")),
        reader.optionalBytes(QStringLiteral("bookmark")),
        reader.string(QStringLiteral("name")),
        reader.optionalString(QStringLiteral("bundleIdentifier")),
        reader.optionalString(QStringLiteral("version")),
        reader.optionalString(QStringLiteral("build")),
        reader.optionalString(QStringLiteral("minimumSystemVersion")),
        reader.optionalInteger(QStringLiteral("byteSize")),
    };
}

void AppReference::toJson(JSONWriter& writer) const {
    writer.string(QStringLiteral("path"), path);
    writer.optionalBytes(QStringLiteral("bookmark"), bookmark);
    writer.string(QStringLiteral("name"), name);
    writer.optionalString(QStringLiteral("bundleIdentifier"), bundleIdentifier);
    writer.optionalString(QStringLiteral("version"), version);
    writer.optionalString(QStringLiteral("build"), build);
    writer.optionalString(QStringLiteral("minimumSystemVersion"), minimumSystemVersion);
    writer.optionalInteger(QStringLiteral("byteSize"), byteSize);
}

bool operator==(const AppReference& a, const AppReference& b) {
    return CanonicalString::equal(a.path, b.path) && a.bookmark == b.bookmark &&
           CanonicalString::equal(a.name, b.name) &&
           CanonicalString::equal(a.bundleIdentifier, b.bundleIdentifier) &&
           CanonicalString::equal(a.version, b.version) && CanonicalString::equal(a.build, b.build) &&
           CanonicalString::equal(a.minimumSystemVersion, b.minimumSystemVersion) && a.byteSize == b.byteSize;
}

size_t qHash(const AppReference& app, size_t seed) {
    return ValueHasher(seed)
        .add(app.path)
        .add(app.bookmark)
        .add(app.name)
        .add(app.bundleIdentifier)
        .add(app.version)
        .add(app.build)
        .add(app.minimumSystemVersion)
        .add(app.byteSize)
        .result();
}

} // namespace vantle
