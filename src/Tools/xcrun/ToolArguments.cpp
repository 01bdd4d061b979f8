/*
 * Sorts a subcommand's arguments into positional ones, options with values and flags in one pass
 * from left to right. The constructor either accepts the whole list or throws, so the lookups
 * afterwards cannot fail.
 */
#include "Tools/xcrun/ToolArguments.h"

#include "Platform/Localization.h"
#include "Tools/xcrun/NotaryError.h"

namespace vantle::xcrun {

ToolArguments::ToolArguments(const QStringList& arguments, const QSet<QString>& valueOptions,
                             const QSet<QString>& flags) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only a double dash marks an option; "-v" or a lone "-" counts as positional.
        if (!argument.startsWith(QLatin1String("--"))) {
            m_positional.append(argument);
            continue;
        }
        if (m_values.contains(argument) || m_flags.contains(argument))
            throw NotaryError(localized("%1 is given more than once").arg(argument));
        if (flags.contains(argument)) {
            m_flags.insert(argument);
        } else if (valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size())
                throw NotaryError(localized("%1 needs a value").arg(argument));
            // Takes the next argument whatever it looks like, and the increment keeps the loop
            // from reading it again: "--key --wait" stores "--wait" as the value.
            m_values.insert(argument, arguments[++i]);
        } else {
            throw NotaryError(localized("unknown option %1").arg(argument));
        }
    }
}

// An empty result means the option was not given, which differs from one given with an empty
// string.
std::optional<QString> ToolArguments::value(const QString& option) const {
    const auto found = m_values.constFind(option);
    return found == m_values.cend() ? std::nullopt : std::optional<QString>(*found);
}

bool ToolArguments::has(const QString& option) const {
    return m_flags.contains(option) || m_values.contains(option);
}

} // namespace vantle::xcrun
