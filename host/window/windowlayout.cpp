// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowlayout.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTabBar>
#include <algorithm>

namespace {

// saveGeometry() writes some 66 bytes; anything much longer is no
// geometry of ours and is not handed to Qt.
const int GeometryBytesMax = 1024;
// Groups of docks in one area, and a dock's width or height: beyond these
// a value is taken as damaged.
const int PlaceMax = 64;
const int ExtentMax = 16384;
// Room for a window manager's frame around a window not shown yet, whose
// frame is not known.
const int FrameAllowanceWidth = 16;
const int FrameAllowanceHeight = 48;
// A floating dock is put back only where this much of it is on a screen.
const int FloatingVisibleMin = 48;

struct AreaName
{
	Qt::DockWidgetArea area;
	const char *name;
};

const AreaName AreaNames[] = {
	{ Qt::LeftDockWidgetArea, "left" },
	{ Qt::RightDockWidgetArea, "right" },
	{ Qt::TopDockWidgetArea, "top" },
	{ Qt::BottomDockWidgetArea, "bottom" },
};

QString areaName(Qt::DockWidgetArea AArea)
{
	for (const AreaName &entry : AreaNames)
		if (entry.area == AArea)
			return QLatin1String(entry.name);
	return QString();
}

Qt::DockWidgetArea areaOf(const QString &AName)
{
	for (const AreaName &entry : AreaNames)
		if (AName == QLatin1String(entry.name))
			return entry.area;
	return Qt::NoDockWidgetArea;
}

bool isSideArea(Qt::DockWidgetArea AArea)
{
	return AArea == Qt::LeftDockWidgetArea || AArea == Qt::RightDockWidgetArea;
}

// Option keys are dotted paths: a name with a dot or a name space mark
// would name another node.
bool isKeyName(const QString &AName)
{
	return !AName.isEmpty() && !AName.contains(QLatin1Char('.')) && !AName.contains(QLatin1Char('#'));
}

QList<QDockWidget *> docksOf(const QMainWindow *AWindow)
{
	QList<QDockWidget *> docks;
	for (QDockWidget *dock : AWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
		if (isKeyName(dock->objectName()))
			docks.append(dock);
	return docks;
}

bool isOnAScreen(const QRect &ARect)
{
	for (const QScreen *screen : QGuiApplication::screens())
	{
		const QRect shared = screen->availableGeometry().intersected(ARect);
		if (shared.width() >= FloatingVisibleMin && shared.height() >= FloatingVisibleMin)
			return true;
	}
	return false;
}

// The tab shown of a group of tabbed docks: a tab behind another is not
// always hidden, so the window's tab bars tell, by the docks' titles.
QDockWidget *shownTab(const QMainWindow *AWindow, const QList<QDockWidget *> &AGroup)
{
	const auto titled = [&AGroup](const QString &ATitle) -> QDockWidget * {
		for (QDockWidget *dock : AGroup)
			if (dock->windowTitle() == ATitle)
				return dock;
		return nullptr;
	};
	for (const QTabBar *bar : AWindow->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
	{
		bool ofGroup = bar->count() > 0 && bar->currentIndex() >= 0;
		for (int i = 0; ofGroup && i < bar->count(); ++i)
			ofGroup = titled(bar->tabText(i)) != nullptr;
		if (ofGroup)
			return titled(bar->tabText(bar->currentIndex()));
	}
	return AGroup.size() == 1 ? AGroup.first() : nullptr;
}

// What one dock's entry says, once checked.
struct DockEntry
{
	QDockWidget *dock = nullptr;
	Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
	int place = 0;
	bool shown = true;
	bool current = false;
	bool floating = false;
	QRect rect;
	int extent = 0;
};

bool readEntry(const OptionsNode &ANode, DockEntry &AEntry)
{
	AEntry.area = areaOf(ANode.value(QStringLiteral("area")).toString());
	bool placeOk = false;
	AEntry.place = ANode.value(QStringLiteral("place")).toInt(&placeOk);
	if (AEntry.area == Qt::NoDockWidgetArea || !placeOk || AEntry.place < 0 || AEntry.place > PlaceMax)
		return false;
	AEntry.shown = ANode.value(QStringLiteral("shown")).toBool();
	AEntry.current = ANode.value(QStringLiteral("current")).toBool();
	AEntry.floating = ANode.value(QStringLiteral("floating")).toBool();
	AEntry.rect = ANode.value(QStringLiteral("rect")).toRect();
	if (AEntry.rect.width() > ExtentMax || AEntry.rect.height() > ExtentMax || !isOnAScreen(AEntry.rect))
		AEntry.rect = QRect();
	bool extentOk = false;
	AEntry.extent = ANode.value(QStringLiteral("extent")).toInt(&extentOk);
	if (!extentOk || AEntry.extent <= 0 || AEntry.extent > ExtentMax)
		AEntry.extent = 0;
	return true;
}

}

void WindowLayout::save(const QMainWindow *AWindow, OptionsNode ANode)
{
	ANode.setValue(AWindow->saveGeometry(), QStringLiteral("geometry"));
	// The docks of each area in groups of tabs, ordered along the area.
	struct Group
	{
		QList<QDockWidget *> docks;
		QDockWidget *shown;
		int position;
		int extent;
	};
	QMap<Qt::DockWidgetArea, QList<Group>> areas;
	QList<QDockWidget *> placed;
	const QList<QDockWidget *> docks = docksOf(AWindow);
	for (QDockWidget *dock : docks)
	{
		if (placed.contains(dock))
			continue;
		Group group;
		group.docks.append(dock);
		for (QDockWidget *tab : AWindow->tabifiedDockWidgets(dock))
			if (docks.contains(tab) && !placed.contains(tab))
				group.docks.append(tab);
		placed += group.docks;
		const Qt::DockWidgetArea area = AWindow->dockWidgetArea(dock);
		// A tab behind another keeps the geometry it had when last shown.
		group.shown = shownTab(AWindow, group.docks);
		const QRect geometry = (group.shown ? group.shown : dock)->geometry();
		group.position = isSideArea(area) ? geometry.y() : geometry.x();
		group.extent = isSideArea(area) ? geometry.width() : geometry.height();
		areas[area].append(group);
	}
	OptionsNode docksNode = ANode.node(QStringLiteral("docks"));
	docksNode.removeNode();
	for (auto it = areas.begin(); it != areas.end(); ++it)
	{
		QList<Group> &groups = it.value();
		std::stable_sort(groups.begin(), groups.end(), [](const Group &A, const Group &B) { return A.position < B.position; });
		for (int place = 0; place < groups.size(); ++place)
			for (QDockWidget *dock : qAsConst(groups.at(place).docks))
			{
				OptionsNode node = docksNode.node(dock->objectName());
				node.setValue(areaName(it.key()), QStringLiteral("area"));
				node.setValue(place, QStringLiteral("place"));
				node.setValue(dock->toggleViewAction()->isChecked(), QStringLiteral("shown"));
				node.setValue(dock == groups.at(place).shown, QStringLiteral("current"));
				node.setValue(dock->isFloating(), QStringLiteral("floating"));
				if (dock->isFloating())
					node.setValue(dock->geometry(), QStringLiteral("rect"));
				node.setValue(groups.at(place).extent, QStringLiteral("extent"));
			}
	}
}

void WindowLayout::restore(QMainWindow *AWindow, const OptionsNode &ANode)
{
	const QByteArray geometry = ANode.value(QStringLiteral("geometry")).toByteArray();
	if (!geometry.isEmpty() && geometry.size() <= GeometryBytesMax)
		AWindow->restoreGeometry(geometry);
	fitOnScreen(AWindow);

	QList<DockEntry> entries;
	const OptionsNode docksNode = ANode.node(QStringLiteral("docks"));
	for (QDockWidget *dock : docksOf(AWindow))
	{
		DockEntry entry;
		entry.dock = dock;
		if (readEntry(docksNode.node(dock->objectName()), entry))
			entries.append(entry);
	}
	std::stable_sort(entries.begin(), entries.end(), [](const DockEntry &A, const DockEntry &B) {
		return A.area != B.area ? A.area < B.area : A.place < B.place;
	});
	QList<QDockWidget *> sized[2];
	QList<int> sizes[2];
	for (int first = 0; first < entries.size();)
	{
		int end = first + 1;
		while (end < entries.size() && entries.at(end).area == entries.at(first).area && entries.at(end).place == entries.at(first).place)
			++end;
		const DockEntry &lead = entries.at(first);
		const Qt::Orientation along = isSideArea(lead.area) ? Qt::Vertical : Qt::Horizontal;
		AWindow->addDockWidget(lead.area, lead.dock, along);
		for (int i = first + 1; i < end; ++i)
			AWindow->tabifyDockWidget(lead.dock, entries.at(i).dock);
		if (lead.extent > 0)
		{
			const int across = isSideArea(lead.area) ? 0 : 1;
			sized[across].append(lead.dock);
			sizes[across].append(lead.extent);
		}
		first = end;
	}
	AWindow->resizeDocks(sized[0], sizes[0], Qt::Horizontal);
	AWindow->resizeDocks(sized[1], sizes[1], Qt::Vertical);
	for (const DockEntry &entry : qAsConst(entries))
	{
		if (entry.floating)
		{
			entry.dock->setFloating(true);
			if (entry.rect.isValid())
				entry.dock->setGeometry(entry.rect);
		}
		if (!entry.shown)
			entry.dock->hide();
		else if (entry.current)
			// A tab is brought to the front once its window is laid out:
			// before the window is shown, the tab bar ignores it.
			QMetaObject::invokeMethod(entry.dock, &QWidget::raise, Qt::QueuedConnection);
	}
}

void WindowLayout::fitOnScreen(QWidget *AWindow)
{
	const QScreen *screen = AWindow->screen() ? AWindow->screen() : QGuiApplication::primaryScreen();
	if (!screen)
		return;
	const QRect available = screen->availableGeometry();
	QRect frame = AWindow->frameGeometry();
	QSize margins = frame.size() - AWindow->geometry().size();
	if (margins.isEmpty() && !AWindow->isVisible())
		margins = QSize(FrameAllowanceWidth, FrameAllowanceHeight);
	const QSize room = available.size() - margins;
	const QSize size = AWindow->size().boundedTo(room).expandedTo(AWindow->minimumSize());
	if (size != AWindow->size())
		AWindow->resize(size);
	frame.setSize(size + margins);
	if (!available.contains(frame))
	{
		// Left and top edges win when the window is larger than the area.
		frame.moveRight(qMin(frame.right(), available.right()));
		frame.moveBottom(qMin(frame.bottom(), available.bottom()));
		frame.moveLeft(qMax(frame.left(), available.left()));
		frame.moveTop(qMax(frame.top(), available.top()));
		AWindow->move(frame.topLeft());
	}
}
