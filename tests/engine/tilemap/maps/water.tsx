<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="water" tilewidth="16" tileheight="16" spacing="2" margin="0">
 <image source="tiles/water.png" width="34" height="34"/>
 <tile id="0">
  <properties>
   <property name="kind" value="water"/>
  </properties>
 </tile>
</tileset>
