// SPDX-License-Identifier: GPL-3.0-or-later
// The features of the host and the commands each registers:
//
// | Feature                | File                           | Commands                                                |
// |------------------------|--------------------------------|---------------------------------------------------------|
// | the host itself        | corefeature.cpp                | plugins (script and command line), wait                 |
// | language               | localefeature.cpp              | locale                                                  |
// | options tree           | optionsfeature.cpp             | option-set, option-get, option-remove                   |
// | options pages          | pagesfeature.cpp               | page-open, page-show, page-edit, page-click,            |
// |                        |                                | page-apply, page-reset, page-close, page-texts          |
// | map sources            | mapsourcesfeature.cpp          | tile, sources (script and command line), zoom           |
// | place and street views | imageryfeature.cpp             | place-about, place-photo, place-image, street-view      |
// | map location selector  | maplocationselectorfeature.cpp | select-location, finish-select, selected-location,      |
// |                        |                                | crosshair, map-grab-policy, map-release-policy,         |
// |                        |                                | map-visible, map-mouse-move, map-mouse-click,           |
// |                        |                                | map-context-menu                                        |
// | map search             | searchfeature.cpp              | provider, search (script and command line)              |
// | user tune              | tunefeature.cpp                | tune-check, current-tune, tune-info, tune (command line)|
// | playing the others     | playfeature.cpp                | run, demo (command line)                                |
// | the map window         | ../window/windowfeature.cpp    | window (command line)                                   |
//
// The map window's feature is in the window's own library: the program
// that links it hands it to the host (main.cpp).
#include "features.h"
#include "host.h"

void registerCoreFeature(Host &AHost, CommandRegistry &ARegistry);
void registerLocaleFeature(Host &AHost, CommandRegistry &ARegistry);
void registerOptionsFeature(Host &AHost, CommandRegistry &ARegistry);
void registerPagesFeature(Host &AHost, CommandRegistry &ARegistry);
void registerMapSourcesFeature(Host &AHost, CommandRegistry &ARegistry);
void registerImageryFeature(Host &AHost, CommandRegistry &ARegistry);
void registerMapLocationSelectorFeature(Host &AHost, CommandRegistry &ARegistry);
void registerSearchFeature(Host &AHost, CommandRegistry &ARegistry);
void registerTuneFeature(Host &AHost, CommandRegistry &ARegistry);
void registerPlayFeature(Host &AHost, CommandRegistry &ARegistry);

void registerHostFeatures(Host &AHost, CommandRegistry &ARegistry)
{
	registerCoreFeature(AHost, ARegistry);
	registerLocaleFeature(AHost, ARegistry);
	registerOptionsFeature(AHost, ARegistry);
	registerPagesFeature(AHost, ARegistry);
	registerMapSourcesFeature(AHost, ARegistry);
	registerImageryFeature(AHost, ARegistry);
	registerMapLocationSelectorFeature(AHost, ARegistry);
	registerSearchFeature(AHost, ARegistry);
	registerTuneFeature(AHost, ARegistry);
	registerPlayFeature(AHost, ARegistry);
}
