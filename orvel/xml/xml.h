// The XML library in one include: the node classes, the writer's helpers,
// the parser and the CSS style of elements.
//
//     Document document("view.Apfel");                 // build ...
//     document.addObject(new Declaration());
//     Element *root = document.addObject(new Any("mandelbrot"));
//     root->addObject(new Any("area"))->setStringAttribute("xMin", "-2");
//     STRING text = document.generate(xmlMode);         // ... write ...
//
//     Parser parser(fileName);                          // ... and read
//     std::unique_ptr<Document> read(parser.readFile(false));
//     Element *area = read->getRoot()->findElement("area");
//     STRING xMin = area->getAttribute("xMin");
#pragma once

#include "orvel/xml/any.h"
#include "orvel/xml/attributes.h"
#include "orvel/xml/container.h"
#include "orvel/xml/css_reader.h"
#include "orvel/xml/css_style.h"
#include "orvel/xml/document.h"
#include "orvel/xml/element.h"
#include "orvel/xml/entities.h"
#include "orvel/xml/factory.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/parser.h"
#include "orvel/xml/text_nodes.h"
