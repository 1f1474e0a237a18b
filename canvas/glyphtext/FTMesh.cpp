/*
 * Collects tessellator output: Begin opens a piece, AddPoint fills it and End moves it to the
 * finished list. AddPoint and End do nothing without an open piece, while Combine stores its point
 * regardless.
 */
#include "FTMesh.h"

FTMesh::FTMesh()
{
    m_tesselationList.reserve(16);
}

FTMesh::~FTMesh()
{
    for (size_t i = 0; i < m_tesselationList.size(); i++)
    {
        delete m_tesselationList[i];
    }
    // A piece the tessellator began but never ended.
    delete m_currentTesselation;
}

void FTMesh::Begin(unsigned int polygonType)
{
    // A piece left open by a missing End is discarded.
    delete m_currentTesselation;
    m_currentTesselation = new FTTesselation(polygonType);
}

void FTMesh::AddPoint(double x, double y, double z)
{
    if (m_currentTesselation)
    {
        m_currentTesselation->AddPoint(x, y, z);
    }
}

const double* FTMesh::Combine(double x, double y, double z)
{
    m_tempPointList.push_back(FTPoint(x, y, z));
    // List elements never move, so later Combine calls leave this pointer valid.
    return m_tempPointList.back().Values();
}

void FTMesh::End()
{
    if (m_currentTesselation)
    {
        m_tesselationList.push_back(m_currentTesselation);
        m_currentTesselation = nullptr;
    }
}

const FTTesselation* FTMesh::Tesselation(size_t index) const
{
    return index < m_tesselationList.size() ? m_tesselationList[index] : nullptr;
}
