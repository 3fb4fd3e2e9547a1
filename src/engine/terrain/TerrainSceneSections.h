#pragma once
// The map file's sections that belong to the scene's battle net, partition list and hexagonal
// field net, in the order the map file holds them. Each reader answers false on a broken
// section; without a net the section is read and dropped, and an empty net is written.

#include "platform/win32/Types.h"

class C_Halo;
class CHexaHalo;
class CCryptedFile;
class CPartitionContainer;

bool ReadNetSection(C_Halo* pNet, CCryptedFile& file, BYTE nVersion);
void WriteNetSection(const C_Halo* pNet, CCryptedFile& file, BYTE nVersion);
bool ImportNetSection(C_Halo* pNet, CCryptedFile& file);
void BuildNetDeployPoints(C_Halo* pNet, float fSpacing);

// The partitions a map carries are read into the container; the writer writes those of the
// strategic map (none in play).
bool ReadPartitionSection(CPartitionContainer& partitions, CCryptedFile& file, BYTE nVersion);
void WritePartitionSection(CCryptedFile& file, BYTE nVersion);
// Once the hexagonal net is read: while a strategic-map core is being built from the main menu,
// the strategic map makes its fields from the net and takes over the partitions, given their
// cells. Otherwise the partitions stay in the container and go with it.
void BuildStrategicMap(CPartitionContainer& partitions, const CHexaHalo* pHexNet);

// Into and from the scene's hexagonal field net; without one the section is read and dropped,
// and an empty net is written.
bool ReadHexNetSection(CHexaHalo* pHexNet, C_Halo* pNet, CCryptedFile& file, BYTE nVersion);
void WriteHexNetSection(const CHexaHalo* pHexNet, CCryptedFile& file);
