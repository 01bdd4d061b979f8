#pragma once

#include "Features/Help/KeyboardShortcutRow.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace vantle {

class DSLabel;
class LinkButton;

// The Help page: from a finished app to a download on a website in four topics, what a DMG
// window in Finder can and cannot show, the keyboard table and three links to Apple's developer
// documentation. It changes nothing and needs no project.
class HelpView : public QWidget {
    Q_OBJECT

public:
    // The address of each documentation link, in the order the page lists them.
    static const QList<std::pair<const char*, const char*>>& documentationLinks();

    // `keyboard` are the rows of the keyboard table; `openLink` opens an address in the browser.
    HelpView(QList<KeyboardShortcutRow> keyboard, std::function<void(const QString& url)> openLink,
             QWidget* parent = nullptr);

    // The keys column of the keyboard table, top to bottom.
    const QList<DSLabel*>& keyLabels() const { return m_keyLabels; }
    const QList<LinkButton*>& links() const { return m_links; }

private:
    QWidget* makeKeyboardSection(const QList<KeyboardShortcutRow>& keyboard);
    QWidget* makeDocumentationSection();

    std::function<void(const QString& url)> m_openLink;
    QList<DSLabel*> m_keyLabels;
    QList<LinkButton*> m_links;
};

} // namespace vantle
