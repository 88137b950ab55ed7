// Menu items as screen readers meet them. Qt names a menu item by its caption and never tells its
// tooltip; some captions are English words ("User", "Full Screen") and some items explain
// themselves only in a tooltip. Items given a Russian name here are read by it, and an item's own
// tooltip is its description. Window thread only.
#pragma once

class QAction;
class QString;

namespace besedka {

// The name a screen reader reads for `item` instead of its caption (which stays as shown).
void SetMenuItemAccessibleName(QAction* item, const QString& name);

// Makes every plain item of a drop-down menu (no submenu, no separator) answer assistive
// technology through this file: its Russian name or caption, its tooltip, its state and its
// "press" action. Once per process; later calls do nothing.
void InstallMenuItemAccessibility();

}  // namespace besedka
