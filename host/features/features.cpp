#include "features.h"
#include "host.h"

void registerPluginsFeature(CommandRegistry &ARegistry);
void registerOptionsFeature(CommandRegistry &ARegistry);
void registerPagesFeature(CommandRegistry &ARegistry);
void registerMapSourcesFeature(CommandRegistry &ARegistry);
void registerViewsFeature(CommandRegistry &ARegistry);
void registerSearchFeature(CommandRegistry &ARegistry);
void registerTuneFeature(CommandRegistry &ARegistry);

void registerHostFeatures(Host &, CommandRegistry &ARegistry)
{
	registerPluginsFeature(ARegistry);
	registerOptionsFeature(ARegistry);
	registerPagesFeature(ARegistry);
	registerMapSourcesFeature(ARegistry);
	registerViewsFeature(ARegistry);
	registerSearchFeature(ARegistry);
	registerTuneFeature(ARegistry);
}
