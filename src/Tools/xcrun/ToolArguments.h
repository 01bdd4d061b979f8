#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::xcrun {

// A subcommand's arguments: positional ones, options that take a value ("--key FILE") and flags
// ("--wait"). An option the subcommand does not know, or one given twice, is refused by name.
class ToolArguments {
public:
    // Throws NotaryError naming the first argument that does not fit.
    ToolArguments(const QStringList& arguments, const QSet<QString>& valueOptions,
                  const QSet<QString>& flags);

    const QStringList& positional() const { return m_positional; }
    std::optional<QString> value(const QString& option) const;
    bool has(const QString& option) const;

private:
    QStringList m_positional;
    QHash<QString, QString> m_values;
    QSet<QString> m_flags;
};

} // namespace vantle::xcrun
