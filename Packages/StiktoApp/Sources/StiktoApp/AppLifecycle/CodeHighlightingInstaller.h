#pragma once
// Makes the code highlighter the provider of code stickers' colours, with its
// breadcrumbs going to the launch diagnostics. Called once at launch, before the
// board is restored.
namespace StiktoApp {

void installCodeHighlighting();

}  // namespace StiktoApp
