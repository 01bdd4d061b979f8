#include "Features/Home/HomeView.h"

#include "Components/ActionTile.h"
#include "Components/AdaptiveCardGrid.h"
#include "Components/AppGlyph.h"
#include "Components/LinkButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Home/HomeActions.h"
#include "Features/Home/RecentProjectCard.h"
#include "Persistence/RecentProjects.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kMaxColumnWidth = 860;
constexpr int kCardMinimumWidth = 190;

} // namespace

HomeView::HomeView(WorkspaceState& workspace, RecentProjects& recents, platform::UserDefaults& defaults,
                   Outside outside, QWidget* parent)
    : QScrollArea(parent), m_workspace(workspace), m_recents(recents), m_defaults(defaults),
      m_outside(std::move(outside)) {
    // Tab goes from the sidebar straight to the page's first control, never to the scroller around
    // them, and the page scrolls to show the control with the focus.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(localized("Home"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new PageSurface;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(32, 48, 32, 48);
    m_column = new QWidget;
    m_column->setMaximumWidth(kMaxColumnWidth);
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);
    auto* sections = new QVBoxLayout(m_column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(32);

    // Hero.
    auto* hero = new QVBoxLayout;
    hero->setContentsMargins(0, 16, 0, 0);
    hero->setSpacing(8);
    auto* glyph = new AppGlyph(72);
    glyph->setFixedSize(72, 72);
    hero->addWidget(glyph, 0, Qt::AlignHCenter);
    hero->addWidget(
        new DSLabel(localized("Welcome to Vantle"), DS::FontToken::display, DS::ColorToken::primaryText), 0,
        Qt::AlignHCenter);
    auto* subtitle = new DSLabel(localized("Create beautiful macOS installers."), DS::FontToken::body,
                                 DS::ColorToken::secondaryText);
    subtitle->setFont(DS::Typo::system(15));
    hero->addWidget(subtitle, 0, Qt::AlignHCenter);
    sections->addLayout(hero);

    // Start actions.
    auto* actions = new QVBoxLayout;
    actions->setSpacing(12);
    m_dropZone = new AppDropZone(localized("Drop an app to start Quick Create"),
                                 localized("A finished DMG in a few clicks"), false);
    if (m_outside.chooseApp)
        m_dropZone->setChooser(m_outside.chooseApp);
    connect(m_dropZone, &AppDropZone::picked, this,
            [this](const QString& bundle) { HomeActions::handOverApp(m_workspace, bundle); });
    actions->addWidget(m_dropZone);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    const auto tile = [&](const char* symbol, const char* title, const char* detail, auto action) {
        auto* made = new ActionTile(QString::fromLatin1(symbol), localized(title), localized(detail));
        connect(made, &QAbstractButton::clicked, this, action);
        tiles->addWidget(made, 1);
        m_tiles.append(made);
    };
    tile("plus.square", "New Project", "Design an installer in Creative Atelier", [this] {
        HomeActions::noteLaunched(m_defaults);
        if (m_outside.newProject)
            m_outside.newProject();
    });
    tile("bolt", "Quick Create", "Pick a style and export",
         [this] { HomeActions::startQuickCreate(m_workspace, m_defaults); });
    tile("folder", "Open Project", "Continue a .vantle project", [this] {
        HomeActions::noteLaunched(m_defaults);
        if (m_outside.openProject)
            m_outside.openProject();
    });
    actions->addLayout(tiles);
    sections->addLayout(actions);

    // Recent projects.
    auto* recent = new QVBoxLayout;
    recent->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(
        new DSLabel(localized("Recent Projects"), DS::FontToken::headline, DS::ColorToken::primaryText));
    header->addStretch(1);
    m_showAll = new LinkButton(localized("Show All"));
    connect(m_showAll, &QPushButton::clicked, this, [this] { HomeActions::showAllRecents(m_workspace); });
    header->addWidget(m_showAll);
    recent->addLayout(header);
    m_grid = new AdaptiveCardGrid(kCardMinimumWidth, 12);
    recent->addWidget(m_grid);
    m_emptyText = new DSLabel(localized("No recent projects. Projects you open or save appear here."),
                              DS::FontToken::callout, DS::ColorToken::tertiaryText);
    m_emptyText->setWordWrap(true);
    m_emptyText->setContentsMargins(0, 16, 0, 16);
    recent->addWidget(m_emptyText);
    sections->addLayout(recent);
    sections->addStretch(1);

    setWidget(page);

    connect(&m_recents, &RecentProjects::summariesChanged, this, &HomeView::showRecents);
    showRecents();
    m_recents.refresh(); // each time the page comes on screen
}

QList<RecentProjectCard*> HomeView::cards() const {
    QList<RecentProjectCard*> cards;
    for (QWidget* card : m_grid->cards())
        cards.append(static_cast<RecentProjectCard*>(card));
    return cards;
}

void HomeView::showRecents() {
    const QList<ProjectSummary>& summaries = m_recents.summaries();
    const QDateTime now = QDateTime::currentDateTime();
    QList<QWidget*> cards;
    for (const ProjectSummary& summary : HomeActions::cards(summaries)) {
        auto* card = new RecentProjectCard(summary, now);
        connect(card, &RecentProjectCard::openRequested, this, [this](const QString& path) {
            if (m_outside.openPackage)
                m_outside.openPackage(path);
        });
        connect(card, &RecentProjectCard::revealRequested, this, [this](const QString& path) {
            if (m_outside.revealFile)
                m_outside.revealFile(path);
        });
        connect(card, &RecentProjectCard::removeRequested, this,
                [this](const QString& path) { m_recents.remove(path); });
        cards.append(card);
    }
    m_grid->setCards(cards);
    m_grid->setVisible(!summaries.isEmpty());
    m_showAll->setVisible(!summaries.isEmpty());
    m_emptyText->setVisible(summaries.isEmpty());
}

} // namespace vantle
