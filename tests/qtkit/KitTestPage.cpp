/*
 * Routes event and handler names to the page's methods through one table, built on first use and
 * shared by every page; connectEvent passes an event with its handler, invokeHandler a handler
 * alone.
 */
#include "tests/qtkit/KitTestPage.h"

const kit::HandlerTable<KitTestPage>& KitTestPage::handlers() {
    static const kit::HandlerTable<KitTestPage> table{
        {"Click", "OnPress", &KitTestPage::OnPress},
        {"SelectionChanged", "OnPick", &KitTestPage::OnPick},
        {"TextChanged", "OnNumber", &KitTestPage::OnNumber},
    };
    return table;
}

bool KitTestPage::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool KitTestPage::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }
