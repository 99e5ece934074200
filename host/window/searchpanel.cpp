// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>
#include <options.h>
#include "mapview.h"
#include "searchmarker.h"
#include "services/pluginnames.h"
#include "services/searchsession.h"
#include "windowkit.h"

// Holds the chosen provider's short name, written by onProviderChosen and read by fillProviders.
#define OPV_SEARCH_PROVIDER "window.search.provider"

namespace {

// Places asked for in one page: enough to choose from, few enough for the
// map to stay readable. A provider's own smaller default wins.
const int PageSize = 20;

// The order of the header labels; the TextColumn item data under Qt::UserRole holds the row's
// index in FResults.
enum Column { TextColumn, TypeColumn, DescriptionColumn };

// A provider's icon, or its initial on a disc when the host has none.
QIcon providerIcon(IMapSearchProvider *AProvider)
{
	// An icon of a key the host has no file for is not null, but empty.
	const QIcon icon = AProvider->sourceIcon();
	if (!icon.pixmap(16, 16).isNull())
		return icon;
	return WindowKit::initialIcon(AProvider->sourceName(), QColor(0x70, 0x50, 0x40));
}

QString providerName(IMapSearchProvider *AProvider)
{
	return PluginNames::shortName(AProvider->instance(), PluginNames::SearchProviderPrefix);
}

// The provider a stored choice names: by its short name, or, as earlier
// versions stored it, by its plug-in's UUID.
int storedProvider(const QList<IMapSearchProvider *> &AProviders, const QString &AStored)
{
	for (int i = 0; i < AProviders.size(); ++i)
	{
		IPlugin *plugin = qobject_cast<IPlugin *>(AProviders.at(i)->instance());
		// The first provider whose short name or plug-in UUID text equals the stored value wins;
		// -1 when none does, and fillProviders then takes the first.
		if (providerName(AProviders.at(i)) == AStored || (plugin && plugin->pluginUuid().toString() == AStored))
			return i;
	}
	return -1;
}

int pageLimit(IMapSearchProvider *AProvider)
{
	int least = 0, most = 0, preferred = 0;
	AProvider->getPageValues(&least, &most, &preferred);
	// The preferred size, capped at PageSize, then at the provider's most, then raised to its
	// least: least 1, most 50, preferred 10 gives 10; preferred 0 gives 20; most 15 gives 15;
	// least 25 gives 25 even over most 15. A limit of 0 or less becomes -1, the value search
	// passes for a provider without FeatureLimit.
	const int limit = qMax(least, qMin(preferred > 0 ? qMin(preferred, PageSize) : PageSize, most));
	return limit > 0 ? limit : -1;
}

bool isUsablePoint(const GeolocElement &APoi)
{
	// A place without both coordinates, or with ones out of range or not finite, is still listed
	// but gets no pin.
	if (!APoi.hasProperty(GeolocElement::Lat) || !APoi.hasProperty(GeolocElement::Lon))
		return false;
	const double lat = APoi.lat();
	const double lon = APoi.lon();
	return qIsFinite(lat) && qIsFinite(lon) && qAbs(lat) <= 90 && qAbs(lon) <= 180;
}

}

SearchPanel::SearchPanel(const QList<IMapSearchProvider *> &AProviders, SearchSession *ASession, MapView *AView, QWidget *AParent)
	: QWidget(AParent), FSession(ASession), FView(AView), FProviders(AProviders)
{
	// The panel owns the session from here on; the destructor cancels it before the results go.
	FSession->setParent(this);
	Options::setDefaultValue(QStringLiteral(OPV_SEARCH_PROVIDER), QString());

	FProviderBox = new QComboBox(this);
	FProviderBox->setObjectName(QStringLiteral("cmbProvider"));
	FProviderBox->setToolTip(tr("Search service"));
	FTextEdit = new QLineEdit(this);
	FTextEdit->setObjectName(QStringLiteral("ledText"));
	FTextEdit->setPlaceholderText(tr("Place or address"));
	FTextEdit->setClearButtonEnabled(true);
	// The clear button widens the field's size hint once there is text; the
	// dock would follow it and narrow the map under the search.
	FTextEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
	// With the Ignored policy the field has no width of its own, so a floor of about 16 characters
	// keeps it usable.
	FTextEdit->setMinimumWidth(FTextEdit->fontMetrics().averageCharWidth() * 16);
	FSearchButton = new QPushButton(tr("Search"), this);
	FSearchButton->setObjectName(QStringLiteral("pbSearch"));
	FBoundedBox = new QCheckBox(tr("Only in the visible area"), this);
	FBoundedBox->setObjectName(QStringLiteral("chkBounded"));
	FBusyBar = new QProgressBar(this);
	FBusyBar->setObjectName(QStringLiteral("prbBusy"));
	FBusyBar->setRange(0, 0);
	FBusyBar->setTextVisible(false);
	FBusyBar->setMaximumHeight(8);
	// Neither the bar nor the status may widen the dock, and so narrow the
	// map, while a search runs.
	QSizePolicy busyPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
	busyPolicy.setRetainSizeWhenHidden(true);
	FBusyBar->setSizePolicy(busyPolicy);
	FBusyBar->hide();
	FStatusLabel = new QLabel(this);
	FStatusLabel->setObjectName(QStringLiteral("lblStatus"));
	// Reasons come from servers: never read as markup.
	FStatusLabel->setTextFormat(Qt::PlainText);
	FStatusLabel->setWordWrap(true);
	FStatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
	FResultsTree = new QTreeWidget(this);
	FResultsTree->setObjectName(QStringLiteral("trwResults"));
	FResultsTree->setHeaderLabels({ tr("Place"), tr("Type"), tr("Description") });
	FResultsTree->setRootIsDecorated(false);
	FResultsTree->setUniformRowHeights(true);
	FResultsTree->setSelectionMode(QAbstractItemView::SingleSelection);
	FResultsTree->header()->setStretchLastSection(true);
	FMoreButton = new QPushButton(tr("More results"), this);
	FMoreButton->setObjectName(QStringLiteral("pbMore"));
	FMoreButton->hide();
	FFitButton = new QPushButton(tr("Show all on the map"), this);
	FFitButton->setObjectName(QStringLiteral("pbFitResults"));
	FFitButton->setToolTip(tr("Zooms the map so that every place found shows"));
	FFitButton->setEnabled(false);

	QHBoxLayout *textRow = new QHBoxLayout;
	textRow->addWidget(FTextEdit, 1);
	textRow->addWidget(FSearchButton);
	QVBoxLayout *layout = new QVBoxLayout(this);
	layout->addWidget(FProviderBox);
	layout->addLayout(textRow);
	layout->addWidget(FBoundedBox);
	layout->addWidget(FBusyBar);
	layout->addWidget(FStatusLabel);
	layout->addWidget(FResultsTree, 1);
	QHBoxLayout *buttonRow = new QHBoxLayout;
	buttonRow->addWidget(FFitButton);
	buttonRow->addWidget(FMoreButton);
	buttonRow->addStretch(1);
	layout->addLayout(buttonRow);

	connect(FTextEdit, &QLineEdit::returnPressed, this, &SearchPanel::search);
	connect(FSearchButton, &QPushButton::clicked, this, &SearchPanel::search);
	connect(FMoreButton, &QPushButton::clicked, this, &SearchPanel::searchMore);
	connect(FFitButton, &QPushButton::clicked, this, &SearchPanel::fitResults);
	connect(FResultsTree, &QTreeWidget::itemSelectionChanged, this, &SearchPanel::onSelectionChanged);
	// fillProviders blocks the box's signals while it fills it, so this runs on later changes of
	// the choice only.
	connect(FProviderBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SearchPanel::onProviderChosen);
	connect(FSession, &SearchSession::placeFound, this, &SearchPanel::onPlaceFound);
	connect(FSession, &SearchSession::finished, this, &SearchPanel::onFinished);
	connect(FSession, &SearchSession::failed, this, &SearchPanel::onFailed);
	// The view does not delete the items it was given when it goes; the
	// markers would stay in the host's scene.
	connect(FView, &QObject::destroyed, this, [this]() {
		for (Result &result : FResults)
		{
			delete result.marker;
			result.marker = nullptr;
		}
	});

	fillProviders();
}

SearchPanel::~SearchPanel()
{
	FSession->cancel();
	clearResults();
}

bool SearchPanel::isBusy() const
{
	return FSession->isBusy();
}

void SearchPanel::fillProviders()
{
	// The box is filled from FProviders after this sort, so a box index is an index into
	// FProviders, which currentProvider and onProviderChosen rely on; providers of equal name keep
	// their order.
	std::stable_sort(FProviders.begin(), FProviders.end(), [](IMapSearchProvider *A, IMapSearchProvider *B) {
		return A->sourceName().localeAwareCompare(B->sourceName()) < 0;
	});
	{
		// Blocked so that adding items and restoring the stored choice neither call
		// onProviderChosen nor write the option again; the bounded box is set by hand below.
		const QSignalBlocker blocker(FProviderBox);
		for (IMapSearchProvider *provider : qAsConst(FProviders))
			FProviderBox->addItem(providerIcon(provider), provider->sourceName(), providerName(provider));
		const int saved = storedProvider(FProviders, Options::node(QStringLiteral(OPV_SEARCH_PROVIDER)).value().toString());
		FProviderBox->setCurrentIndex(saved >= 0 ? saved : 0);
	}
	const bool any = !FProviders.isEmpty();
	FProviderBox->setEnabled(any);
	FTextEdit->setEnabled(any);
	FSearchButton->setEnabled(any);
	// The && stops before currentProvider() when no provider exists, as it would then be null.
	FBoundedBox->setEnabled(any && (currentProvider()->features() & IMapSearchProvider::FeatureBounded));
	if (!any)
		FStatusLabel->setText(tr("No search service is loaded."));
}

void SearchPanel::onProviderChosen(int AIndex)
{
	// value() gives null for an index of -1 or one past the list.
	IMapSearchProvider *provider = FProviders.value(AIndex);
	if (!provider)
		return;
	FBoundedBox->setEnabled(provider->features() & IMapSearchProvider::FeatureBounded);
	Options::node(QStringLiteral(OPV_SEARCH_PROVIDER)).setValue(FProviderBox->itemData(AIndex).toString());
}

IMapSearchProvider *SearchPanel::currentProvider() const
{
	return FProviders.value(FProviderBox->currentIndex());
}

void SearchPanel::search()
{
	IMapSearchProvider *provider = currentProvider();
	if (!provider || !FView)
		return;
	// As typed: blanks and all are the user's.
	const QString text = FTextEdit->text();
	if (text.isEmpty())
	{
		FStatusLabel->setText(tr("Type a place or an address to look for."));
		return;
	}
	// The running search is cancelled before the list is cleared, so its places do not land among
	// the new ones.
	FSession->cancel();
	clearResults();

	// The area the map shows, within the world: a view across the
	// antimeridian has its west east of its east.
	const int features = provider->features();
	SearchSession::Query query;
	query.text = text;
	// The visible area is filled in even when bounded is false.
	FView->visibleBounds(query.south, query.west, query.north, query.east);
	query.bounded = (features & IMapSearchProvider::FeatureBounded) && FBoundedBox->isChecked();
	query.limit = (features & IMapSearchProvider::FeatureLimit) ? pageLimit(provider) : -1;
	FMoreButton->hide();
	// When the session refuses to start, the panel does not turn busy and the More button stays
	// hidden.
	if (!FSession->start(provider, query))
		return showFailure(tr("the search service was not asked"));
	setBusy(true);
}

void SearchPanel::searchMore()
{
	if (!FSession->provider() || isBusy())
		return;
	FMoreButton->hide();
	if (!FSession->startNextPage())
	{
		showFailure(tr("the search service was not asked"));
		// The button comes back when the provider pages, so the user can try the next page again.
		FMoreButton->setVisible(providerHasPages());
		return;
	}
	setBusy(true);
}

bool SearchPanel::providerHasPages() const
{
	return FSession->provider() && (FSession->provider()->features() & IMapSearchProvider::FeatureNextPage);
}

void SearchPanel::onFailed(const QString &AReason)
{
	setBusy(false);
	showFailure(AReason);
	// A next page that failed can be asked for again.
	FMoreButton->setVisible(FSession->query().nextPage);
}

void SearchPanel::onFinished(bool AMore)
{
	setBusy(false);
	// A page with no places is a failure when its answer could not be read; otherwise it reads
	// "Nothing found" only when no earlier page brought places either, and a later empty page
	// leaves the count of earlier ones shown.
	if (FSession->placeCount() == 0)
	{
		if (!FSession->unreadableAnswer().isEmpty())
		{
			showFailure(FSession->unreadableAnswer());
			FMoreButton->setVisible(FSession->query().nextPage);
			return;
		}
		if (FResults.isEmpty())
		{
			FStatusLabel->setText(tr("Nothing found"));
			return;
		}
	}
	// The count is of FResults, every page of this search together: 20 from the first page and 5
	// from the next read 25 places found.
	FStatusLabel->setText(FResults.size() == 1 ? tr("1 place found") : tr("%1 places found").arg(FResults.size()));
	FMoreButton->setVisible(AMore && providerHasPages());
}

void SearchPanel::onPlaceFound(const GeolocElement &APoi)
{
	// The index is the row's position in both FResults and the tree, which grow together and are
	// cleared together, so the click handler captured below stays valid until clearResults.
	const int index = FResults.size();
	Result result;
	result.poi = APoi;
	QTreeWidgetItem *item = new QTreeWidgetItem({ APoi.text(), APoi.type(), APoi.description() });
	item->setData(TextColumn, Qt::UserRole, index);
	item->setToolTip(DescriptionColumn, Qt::convertFromPlainText(APoi.description()));
	FResultsTree->addTopLevelItem(item);
	if (isUsablePoint(APoi) && FView)
	{
		result.marker = new SearchMarker(APoi.text().isEmpty() ? APoi.description() : APoi.text());
		connect(result.marker, &SearchMarker::clicked, this, [this, index]() { chooseResult(index); });
		FView->placeItem(result.marker, { APoi.lat(), APoi.lon() });
	}
	FResults.append(result);
	updateFitButton();
}

void SearchPanel::updateFitButton()
{
	bool anyPin = false;
	for (const Result &result : qAsConst(FResults))
		anyPin = anyPin || result.marker;
	// Enabled only while at least one result has a pin and the view still exists.
	FFitButton->setEnabled(anyPin && FView);
}

bool SearchPanel::fitResults()
{
	if (!FView)
		return false;
	// Places without pins are left out, so the fit covers only what is marked on the map.
	QList<MapProjection::LatLon> points;
	for (const Result &result : qAsConst(FResults))
		if (result.marker)
			points.append({ result.poi.lat(), result.poi.lon() });
	Fit fit;
	if (!fitPoints(points, FView->viewState().size, FView->zoomMin(), FView->zoomMax(), &fit))
		return false;
	FView->setZoom(fit.zoom);
	FView->setCentre(fit.centre);
	return true;
}

bool SearchPanel::fitPoints(const QList<MapProjection::LatLon> &APoints, const QSize &AViewSize, int AZoomMin, int AZoomMax,
                            Fit *AFit)
{
	if (APoints.isEmpty())
		return false;
	QVector<double> xs;
	// top and bottom start at the opposite ends of the world square, so the first point sets both.
	double top = 1, bottom = 0;
	for (const MapProjection::LatLon &point : APoints)
	{
		const QPointF world = MapProjection::toWorld(point, MercatorCoordinates::Spherical);
		xs.append(world.x());
		top = qMin(top, world.y());
		bottom = qMax(bottom, world.y());
	}
	// The narrowest stretch of longitude that holds every point begins
	// after the widest gap between two neighbours, the gap across the 180th
	// meridian included.
	std::sort(xs.begin(), xs.end());
	// Starting with the gap across the meridian: for xs 0.1, 0.2, 0.95 it is 0.1 + 1 - 0.95 =
	// 0.15; the gap 0.2 to 0.95 of 0.75 is wider, so the stretch starts at 0.95 and runs across
	// the meridian to 0.2, 0.25 wide, and its centre 1.075 wraps to 0.075.
	double widestGap = xs.first() + 1 - xs.last();
	double west = xs.first();
	for (int i = 1; i < xs.size(); ++i)
		if (xs.at(i) - xs.at(i - 1) > widestGap)
		{
			widestGap = xs.at(i) - xs.at(i - 1);
			west = xs.at(i);
		}
	const double width = 1 - widestGap;
	const double height = bottom - top;
	double centreX = west + width / 2;
	centreX -= std::floor(centreX);
	AFit->centre = MapProjection::fromWorld(QPointF(centreX, (top + bottom) / 2), MercatorCoordinates::Spherical);

	// Keeps qBound's upper bound from falling below its lower when the range is reversed.
	const int zoomMax = qMax(AZoomMin, AZoomMax);
	// One point, or points on one spot, give no width and no height.
	if (width <= 0 && height <= 0)
	{
		AFit->zoom = qBound(AZoomMin, int(SinglePlaceZoom), zoomMax);
		return true;
	}
	// At least 1 pixel of room even when the view is narrower than both margins.
	const double roomX = qMax(1, AViewSize.width() - 2 * FitMargin);
	const double roomY = qMax(1, AViewSize.height() - 2 * FitMargin);
	// The zoom steps down from the top until both spans fit the room, but never below AZoomMin,
	// where it stops even if they still do not fit.
	int zoom = zoomMax;
	while (zoom > AZoomMin && (width * MapProjection::worldPixels(zoom) > roomX || height * MapProjection::worldPixels(zoom) > roomY))
		--zoom;
	AFit->zoom = zoom;
	return true;
}

void SearchPanel::chooseResult(int AIndex)
{
	if (AIndex < 0 || AIndex >= FResults.size())
		return;
	// The previous pin loses its colour; FChosen is -1 after clearResults, which the test skips.
	if (FChosen >= 0 && FChosen < FResults.size() && FResults.at(FChosen).marker)
		FResults.at(FChosen).marker->setChosen(false);
	FChosen = AIndex;
	const Result &result = FResults.at(AIndex);
	if (result.marker)
	{
		result.marker->setChosen(true);
		if (FView)
			FView->setCentre({ result.poi.lat(), result.poi.lon() });
	}
	// The row exists because each result was added to the tree as it was appended to FResults.
	QTreeWidgetItem *item = FResultsTree->topLevelItem(AIndex);
	if (!item->isSelected())
	{
		// Blocked so that selecting the row does not come back here through onSelectionChanged.
		const QSignalBlocker blocker(FResultsTree);
		FResultsTree->setCurrentItem(item);
	}
	FResultsTree->scrollToItem(item);
}

void SearchPanel::onSelectionChanged()
{
	const QList<QTreeWidgetItem *> selected = FResultsTree->selectedItems();
	if (!selected.isEmpty())
		chooseResult(selected.first()->data(TextColumn, Qt::UserRole).toInt());
}

void SearchPanel::clearResults()
{
	for (const Result &result : qAsConst(FResults))
		if (result.marker && FView)
			FView->removeItem(result.marker);
	FResults.clear();
	FChosen = -1;
	{
		// Blocked so that clearing does not report a selection change with indices of results
		// already gone.
		const QSignalBlocker blocker(FResultsTree);
		FResultsTree->clear();
	}
	FMoreButton->hide();
	updateFitButton();
}

void SearchPanel::setBusy(bool ABusy)
{
	FBusyBar->setVisible(ABusy);
	if (ABusy)
		FStatusLabel->setText(tr("Searching…"));
}

void SearchPanel::showFailure(const QString &AReason)
{
	FStatusLabel->setText(tr("The search failed: %1").arg(AReason));
}

QString SearchPanel::statusText() const
{
	return FStatusLabel->text();
}

QList<GeolocElement> SearchPanel::results() const
{
	QList<GeolocElement> places;
	places.reserve(FResults.size());
	for (const Result &result : FResults)
		places.append(result.poi);
	return places;
}
